/*
 * Finds optional GL entry points once and remembers them. The function getters and hasPvrtc go
 * through resolve, which reads the context's extension string, asks the platform's lookup for
 * functions whose extension is listed, and fills one file-wide record. setLookup empties that
 * record, while hasExtension bypasses it and queries GL on every call.
 */
#include "gfx/VuGlExtensions.h"

#include <cstring>

namespace
{
struct Extensions
{
    // Tells a finished query that found nothing from one not made yet: the pointers are null in
    // both cases.
    bool resolved = false;
    PFNGLMAPBUFFEROESPROC mapBuffer = nullptr;
    PFNGLUNMAPBUFFEROESPROC unmapBuffer = nullptr;
    PFNGLDISCARDFRAMEBUFFEREXTPROC discardFramebuffer = nullptr;
    bool pvrtc = false;
};

Extensions sExtensions;
VuGlExtensions::Lookup sLookup = nullptr;

// A lookup may hand out a stub for any name, so the extension list decides
// first.
template <class T>
T fetch(char const* list, char const* extension, char const* function)
{
    if (!sLookup || !VuGlExtensions::listHas(list, extension))
        return nullptr;
    return reinterpret_cast<T>(sLookup(function));
}

Extensions const& resolve()
{
    if (sExtensions.resolved)
        return sExtensions;
    char const* list = reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS));
    if (!list)
        return sExtensions; // no context yet: ask again next time
    sExtensions.mapBuffer = fetch<PFNGLMAPBUFFEROESPROC>(list, "GL_OES_mapbuffer", "glMapBufferOES");
    sExtensions.unmapBuffer = fetch<PFNGLUNMAPBUFFEROESPROC>(list, "GL_OES_mapbuffer", "glUnmapBufferOES");
    // Keeps the pair whole or not at all, so a caller that can map can also unmap.
    if (!sExtensions.mapBuffer || !sExtensions.unmapBuffer)
    {
        sExtensions.mapBuffer = nullptr;
        sExtensions.unmapBuffer = nullptr;
    }
    sExtensions.discardFramebuffer =
        fetch<PFNGLDISCARDFRAMEBUFFEREXTPROC>(list, "GL_EXT_discard_framebuffer", "glDiscardFramebufferEXT");
    sExtensions.pvrtc = VuGlExtensions::listHas(list, "GL_IMG_texture_compression_pvrtc");
    // Also reached with no lookup set; the null pointers then stay until setLookup clears the
    // record.
    sExtensions.resolved = true;
    return sExtensions;
}
}

void VuGlExtensions::setLookup(Lookup lookup)
{
    sLookup = lookup;
    sExtensions = Extensions();
}

VuGlExtensions::Lookup VuGlExtensions::getLookup()
{
    return sLookup;
}

PFNGLMAPBUFFEROESPROC VuGlExtensions::getMapBuffer()
{
    return resolve().mapBuffer;
}

PFNGLUNMAPBUFFEROESPROC VuGlExtensions::getUnmapBuffer()
{
    return resolve().unmapBuffer;
}

PFNGLDISCARDFRAMEBUFFEREXTPROC VuGlExtensions::getDiscardFramebuffer()
{
    return resolve().discardFramebuffer;
}

bool VuGlExtensions::hasPvrtc()
{
    return resolve().pvrtc;
}

bool VuGlExtensions::hasExtension(char const* name)
{
    return listHas(reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS)), name);
}

bool VuGlExtensions::listHas(char const* list, char const* name)
{
    if (!list || !name || !*name)
        return false;
    size_t length = strlen(name);
    // Searches on past partial hits: for "GL_A" in "GL_AB GL_A" the first hit is followed by 'B'
    // and fails, the second ends the list and matches.
    for (char const* p = strstr(list, name); p; p = strstr(p + 1, name))
    {
        bool startsWord = (p == list) || (p[-1] == ' ');
        bool endsWord = (p[length] == ' ') || (p[length] == '\0');
        if (startsWord && endsWord)
            return true;
    }
    return false;
}
