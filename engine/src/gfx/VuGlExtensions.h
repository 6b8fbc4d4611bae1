#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

// The GL extension entry points the engine uses. How to reach them is the
// platform's to say: on the device they are linked in, the Linux stand-in
// looks them up through EGL. The platform hands its lookup over with
// setLookup when it makes a context; until then every getter answers null.
// Each getter returns null when the current context lacks the extension;
// callers then skip the call or take their fallback. Ask only while a
// context is current: the answer is remembered from the first time a
// context could be asked after the lookup was set.
class VuGlExtensions
{
public:
    // The platform's answer for a GL entry point by name; null for none.
    typedef void (*Function)();
    typedef Function (*Lookup)(char const* name);

    // Null forgets the lookup. Either way the next getter asks afresh.
    static void setLookup(Lookup lookup);
    static Lookup getLookup();

    static PFNGLMAPBUFFEROESPROC getMapBuffer();
    static PFNGLUNMAPBUFFEROESPROC getUnmapBuffer();
    static PFNGLDISCARDFRAMEBUFFEREXTPROC getDiscardFramebuffer();

    // True when the current context can upload PVRTC-compressed textures.
    static bool hasPvrtc();

    // True when the current context's extension list names the extension.
    static bool hasExtension(char const* name);

    // True when a space-separated extension list names the extension exactly
    // (not merely as the start of a longer name).
    static bool listHas(char const* list, char const* name);
};
