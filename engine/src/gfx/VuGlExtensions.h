#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

// The GL extension entry points the engine uses, fetched from EGL at run time
// because the GLES2 library need not export them. Each getter returns null
// when the current context lacks the extension; callers then skip the call or
// take their fallback. Ask only while a context is current: the answer is
// remembered from the first time a context could be asked.
class VuGlExtensions
{
public:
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
