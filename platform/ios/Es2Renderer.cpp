/*
 * Draws the game through OpenGL ES 2 into a framebuffer object whose colour storage comes from the
 * view's layer. The context is made current before the constructor generates the GL objects,
 * resizeFromLayer then gives them storage and sets mComplete, and render does nothing until that
 * has succeeded. A drawn frame shapes the viewport, prepares the input in gIosDevice, steps the
 * game and presents the colour renderbuffer.
 */
#include "platform/ios/Es2Renderer.h"

#include "platform/ios/IosDevice.h"
#include "platform/ios/ScreenViewport.h"
#include "platform/ios/ShellObjects.h"
#include "platform/linux/CaEaglLayer.h"
#include "platform/linux/EaglContext.h"
#include "platform/linux/Foundation.h"

#include "base/VuInput.h"
#include "base/VuMemory.h"
#include "base/VuString.h"
#include "game/Globals.h"
#include "gfx/VuGlExtensions.h"
#include "gfx/VuViewport.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>

VuInput& Es2Renderer::keyInput()
{
    // Built on the first call and shared by all callers, so the address that render puts in gInput
    // stays the same from frame to frame.
    static VuInput sInput;
    return sInput;
}

Es2Renderer* Es2Renderer::create(GameHooks const& game)
{
    EaglContext* context = EaglContext::createEs2();
    if (!context)
        return nullptr;
    if (!context->setCurrent())
    {
        VU_DELETE(context);
        return nullptr;
    }
    return new (VU_MEM_DEFAULT) Es2Renderer(context, game);
}

Es2Renderer::Es2Renderer(EaglContext* context, GameHooks const& game)
    : mContext(context), mGame(game), mFirst(true), mComplete(false), mFrameCount(0), mBackingWidth(0), mBackingHeight(0),
      mDefaultFramebuffer(0), mColorRenderbuffer(0), mDepthRenderbuffer(0)
{
    glGenFramebuffers(1, &mDefaultFramebuffer);
    glGenRenderbuffers(1, &mColorRenderbuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mDefaultFramebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, mColorRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColorRenderbuffer);
    // Its storage comes with the first resize.
    glGenRenderbuffers(1, &mDepthRenderbuffer);
}

Es2Renderer::~Es2Renderer()
{
    // GL deletes act on the current context, so the objects are deleted only when this one can be
    // made current.
    if (mContext->setCurrent())
    {
        if (mDefaultFramebuffer)
            glDeleteFramebuffers(1, &mDefaultFramebuffer);
        if (mColorRenderbuffer)
            glDeleteRenderbuffers(1, &mColorRenderbuffer);
        if (mDepthRenderbuffer)
            glDeleteRenderbuffers(1, &mDepthRenderbuffer);
    }
    mDefaultFramebuffer = mColorRenderbuffer = mDepthRenderbuffer = 0;
    if (mContext->isCurrent())
        mContext->clearCurrent();
    VU_DELETE(mContext);
}

bool Es2Renderer::resizeFromLayer(CaEaglLayer const& layer)
{
    mContext->setCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, mDefaultFramebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, mColorRenderbuffer);
    // The storage goes to the bound renderbuffer, so the colour one must be bound here. Its size
    // is then read back in pixels instead of being computed from the layer.
    mContext->renderbufferStorage(layer);
    GLint width = 0;
    GLint height = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    mBackingWidth = width;
    mBackingHeight = height;

    glBindRenderbuffer(GL_RENDERBUFFER, mDepthRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepthRenderbuffer);
    // ES 2 requires all attachments of a framebuffer to have the same size, so the depth storage
    // follows the colour buffer at every resize.
    if (width > 0 && height > 0)
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);

    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    mComplete = status == GL_FRAMEBUFFER_COMPLETE;
    if (!mComplete)
    {
        char line[80];
        snprintf(line, sizeof(line), "Failed to make complete framebuffer object %x", status);
        Foundation::log(line);
        return false;
    }
    return true;
}

void Es2Renderer::render()
{
    // Without pixels the aspect below would divide by zero; without a
    // complete framebuffer nothing can be drawn. Either way the game waits.
    if (!mComplete || mBackingWidth <= 0 || mBackingHeight <= 0)
        return;

    mContext->setCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, mDefaultFramebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, mDepthRenderbuffer);
    glViewport(0, 0, mBackingWidth, mBackingHeight);

    VuViewport& viewport = gMainViewport;
    gCropY = shapeScreenViewport(viewport, mBackingWidth, mBackingHeight);

    // The menus test their regions against this point.
    Device::Input& in = gIosDevice.input;
    // The pick has to follow shapeScreenViewport, as it works on the viewport just set up for this
    // frame.
    viewport.pick(in.touchPos[0][0], in.touchPos[0][1], 1.0f);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Turns the accelerometer reading a quarter turn to match the landscape picture: (0.2, 0.5)
    // becomes (-0.5, 0.2). The values change in place, so a second pass over the same reading
    // would turn it again.
    float x = in.accel[0];
    float y = in.accel[1];
    in.accel[0] = -y;
    in.accel[1] = x;

    VuInput& input = keyInput();
    gInput = &input;
    // Init waits until the first drawable frame, when the context is current, the framebuffer is
    // bound and the viewport is shaped.
    if (mFirst)
    {
        mGame.init(gIosDevice, input, viewport);
        mFirst = false;
    }
    mGame.frame(gIosDevice);

    // The game's frame may leave another framebuffer bound, while the discard below acts on the
    // bound one.
    glBindFramebuffer(GL_FRAMEBUFFER, mDefaultFramebuffer);
    // Depth is not needed once the frame is drawn, and discarding it spares the driver from
    // storing it. Without the extension the step is skipped.
    if (PFNGLDISCARDFRAMEBUFFEREXTPROC discard = VuGlExtensions::getDiscardFramebuffer())
    {
        GLenum const attachments[] = {GL_DEPTH_ATTACHMENT};
        discard(GL_FRAMEBUFFER, 1, attachments);
    }
    // Presenting shows the bound renderbuffer, and the depth one was bound at the start of the
    // frame.
    glBindRenderbuffer(GL_RENDERBUFFER, mColorRenderbuffer);
    mContext->presentRenderbuffer();
    ++mFrameCount;
    if (mGame.presented)
        mGame.presented();
}
