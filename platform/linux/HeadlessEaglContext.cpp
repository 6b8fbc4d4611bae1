#include "platform/linux/HeadlessEaglContext.h"

#include "platform/linux/CaEaglLayer.h"
#include "platform/linux/DrawableFormat.h"

#include "base/VuMemory.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

HeadlessEaglContext::HeadlessEaglContext() : mCurrent(false)
{
}

EaglContext* HeadlessEaglContext::make()
{
    HeadlessEaglContext* context = new (VU_MEM_DEFAULT) HeadlessEaglContext();
    // The context's own framebuffer is never drawn to: the renderer makes
    // its own, so a pixel is enough.
    if (!context->mGl.create(1, 1))
    {
        VU_DELETE(context);
        return nullptr;
    }
    context->mCurrent = true;
    return context;
}

bool HeadlessEaglContext::setCurrent()
{
    if (mCurrent && eglGetCurrentContext() != EGL_NO_CONTEXT)
        return true;
    mCurrent = mGl.makeCurrent();
    return mCurrent;
}

bool HeadlessEaglContext::isCurrent() const
{
    return mCurrent;
}

void HeadlessEaglContext::clearCurrent()
{
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    mCurrent = false;
}

bool HeadlessEaglContext::renderbufferStorage(CaEaglLayer const& layer)
{
    int width = layer.getPixelWidth();
    int height = layer.getPixelHeight();
    if (width <= 0 || height <= 0)
        return false;
    glRenderbufferStorage(GL_RENDERBUFFER, drawableColorFormat(), width, height);
    return glGetError() == GL_NO_ERROR;
}

bool HeadlessEaglContext::presentRenderbuffer()
{
    // Nothing is shown, but the frame ends here as a swap ends it: its
    // drawing is done before the next frame starts. Left queued, the driver
    // keeps frame after frame of commands and buffers, grows by about a
    // megabyte a frame and then stalls for seconds at a time.
    glFinish();
    return true;
}
