/*
 * Builds an OpenGL ES 2.0 context that needs no window surface, and a framebuffer object to draw
 * into. create() goes step by step from the display through the config and the context to the
 * framebuffer; a step that fails leaves by way of destroy(). The handles start at EGL's "none"
 * values or 0, so destroy() can tell how far create() came and release just that much. The other
 * methods test for a missing or unfinished context first, so they may be called before create() or
 * after it failed.
 */
#include "platform/linux/HeadlessGlContext.h"

#include "platform/linux/SystemLibraries.h"

#include "gfx/VuGlExtensions.h"

#include "base/VuDebug.h"
#include "base/VuMemory.h"
#include "base/VuString.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <cstring>

// Keeps the EGL and GL types out of the header. A handle still at its initial value means "not
// made yet", which destroy() and isValid() rely on.
class HeadlessGlContextImpl
{
public:
    EGLDisplay mDisplay = EGL_NO_DISPLAY;
    EGLContext mContext = EGL_NO_CONTEXT;
    GLuint mFramebuffer = 0;
    GLuint mColorBuffer = 0;
    GLuint mDepthBuffer = 0;
    int mWidth = 0;
    int mHeight = 0;
};

static void logFailure(char const* what)
{
    VuDebug::printLine(VuString("Headless GL: ") + what);
}

static EGLDisplay openSurfacelessDisplay()
{
    // Asked without a display, EGL lists the extensions it has before any display is opened, and
    // the platform has to be among them.
    char const* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!VuGlExtensions::listHas(clientExtensions, "EGL_MESA_platform_surfaceless"))
    {
        logFailure("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
        return EGL_NO_DISPLAY;
    }
    // eglGetProcAddress() may return a pointer even for a function that is not supported, so the
    // extension list above is the real test and a null check alone would not do.
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
    {
        logFailure("eglGetPlatformDisplayEXT is missing");
        return EGL_NO_DISPLAY;
    }
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

HeadlessGlContext::HeadlessGlContext()
    : mImpl(nullptr)
{
}

HeadlessGlContext::~HeadlessGlContext()
{
    destroy();
}

bool HeadlessGlContext::create(int width, int height)
{
    // A second create() starts over: the old context is released first, even when the new size is
    // then refused.
    destroy();
    if (width <= 0 || height <= 0)
    {
        logFailure("framebuffer size must be positive");
        return false;
    }
    // Mesa hands out its newest ES version for a request of 2.0; the game
    // targets devices with exactly ES 2.0, so ask Mesa for that unless the
    // environment already chose.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);

    // Set before the first EGL step, because destroy() finds what to release through mImpl.
    mImpl = new (VU_MEM_DEFAULT) HeadlessGlContextImpl();
    mImpl->mWidth = width;
    mImpl->mHeight = height;

    mImpl->mDisplay = openSurfacelessDisplay();
    if (mImpl->mDisplay == EGL_NO_DISPLAY)
    {
        destroy();
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(mImpl->mDisplay, &major, &minor))
    {
        logFailure("eglInitialize failed");
        // Terminated here and the handle cleared, so that the destroy() below does not terminate
        // the display a second time.
        eglTerminate(mImpl->mDisplay);
        mImpl->mDisplay = EGL_NO_DISPLAY;
        destroy();
        return false;
    }
    // eglTerminate closes the driver again, and with it the names the leak
    // check needs for the blocks the driver keeps.
    keepSystemLibrariesLoaded();
    // The display's own extensions can be asked for only once it is initialized, unlike the client
    // list above.
    if (!VuGlExtensions::listHas(eglQueryString(mImpl->mDisplay, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
    {
        logFailure("EGL cannot make a context current without a surface");
        destroy();
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        logFailure("eglBindAPI(EGL_OPENGL_ES_API) failed");
        destroy();
        return false;
    }

    // No surface will ever be made from the config, so ask for no surface type.
    EGLint const configAttributes[] = {
        EGL_SURFACE_TYPE, 0,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_NONE
    };
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // A surface type of 0 replaces EGL's default, which would ask for configs that can draw to
    // windows. The call can succeed and still match nothing, so the count is tested too.
    if (!eglChooseConfig(mImpl->mDisplay, configAttributes, &config, 1, &configCount) || configCount < 1)
    {
        logFailure("no EGL config renders OpenGL ES 2.0");
        destroy();
        return false;
    }
    EGLint const contextAttributes[] = { EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE };
    mImpl->mContext = eglCreateContext(mImpl->mDisplay, config, EGL_NO_CONTEXT, contextAttributes);
    if (mImpl->mContext == EGL_NO_CONTEXT)
    {
        logFailure("eglCreateContext failed for OpenGL ES 2.0");
        destroy();
        return false;
    }
    if (!eglMakeCurrent(mImpl->mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, mImpl->mContext))
    {
        logFailure("eglMakeCurrent without a surface failed");
        destroy();
        return false;
    }
    // The engine reaches GL's extension functions through the platform: here
    // EGL looks them up.
    VuGlExtensions::setLookup(eglGetProcAddress);

    // Eight bits a channel when the driver offers it, so pixel checks see the
    // values that were drawn; RGBA4 is all plain ES2 guarantees.
    char const* glExtensions = reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS));
    GLenum colorFormat = VuGlExtensions::listHas(glExtensions, "GL_OES_rgb8_rgba8") ? GL_RGBA8_OES : GL_RGBA4;

    // Colour and depth get the same size, as ES 2.0 demands of a complete framebuffer's
    // attachments.
    glGenRenderbuffers(1, &mImpl->mColorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, mImpl->mColorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, colorFormat, width, height);
    glGenRenderbuffers(1, &mImpl->mDepthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, mImpl->mDepthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &mImpl->mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mImpl->mFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mImpl->mColorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mImpl->mDepthBuffer);
    // Also catches storage that GL refused above, such as a size over GL_MAX_RENDERBUFFER_SIZE:
    // the attachment then has no image and the framebuffer is incomplete.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        logFailure("the framebuffer object is incomplete");
        destroy();
        return false;
    }
    glViewport(0, 0, width, height);
    return true;
}

bool HeadlessGlContext::makeCurrent()
{
    if (!isValid())
        return false;
    if (!eglMakeCurrent(mImpl->mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, mImpl->mContext))
        return false;
    // The caller may have bound another framebuffer since create(), so making the context current
    // is not enough to draw into this one.
    glBindFramebuffer(GL_FRAMEBUFFER, mImpl->mFramebuffer);
    return true;
}

bool HeadlessGlContext::readPixels(unsigned char* rgba)
{
    if (!isValid() || !rgba)
        return false;
    // rgba must have room for the whole picture: 64 by 32 pixels take 8192 bytes. Rows of
    // four-byte pixels already end on a multiple of 4, so the alignment adds no padding. The
    // framebuffer stays bound afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, mImpl->mFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, mImpl->mWidth, mImpl->mHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // GL keeps an error until it is asked for, so false can also stem from a GL call made before
    // this one.
    return glGetError() == GL_NO_ERROR;
}

void HeadlessGlContext::destroy()
{
    if (!mImpl)
        return;
    if (mImpl->mContext != EGL_NO_CONTEXT)
    {
        // The GL names belong to this context, so delete them while it is current.
        if (eglMakeCurrent(mImpl->mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, mImpl->mContext))
        {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            if (mImpl->mFramebuffer)
                glDeleteFramebuffers(1, &mImpl->mFramebuffer);
            if (mImpl->mColorBuffer)
                glDeleteRenderbuffers(1, &mImpl->mColorBuffer);
            if (mImpl->mDepthBuffer)
                glDeleteRenderbuffers(1, &mImpl->mDepthBuffer);
        }
        // A context that is still current would only be marked for deletion, so it is let go
        // first. The thread has no current context afterwards.
        eglMakeCurrent(mImpl->mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(mImpl->mDisplay, mImpl->mContext);
    }
    // Reached without a context as well, when create() failed between opening the display and
    // making the context.
    if (mImpl->mDisplay != EGL_NO_DISPLAY)
        eglTerminate(mImpl->mDisplay);
    VU_DELETE(mImpl);
    mImpl = nullptr;
}

bool HeadlessGlContext::isValid() const
{
    return mImpl && mImpl->mContext != EGL_NO_CONTEXT && mImpl->mFramebuffer != 0;
}

int HeadlessGlContext::getWidth() const
{
    return mImpl ? mImpl->mWidth : 0;
}

int HeadlessGlContext::getHeight() const
{
    return mImpl ? mImpl->mHeight : 0;
}

unsigned int HeadlessGlContext::getFramebuffer() const
{
    // GL takes 0 for the default framebuffer, so check isValid() before binding the result.
    return mImpl ? mImpl->mFramebuffer : 0;
}
