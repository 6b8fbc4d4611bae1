/*
 * Connects the run loop, the touch events and the layer to the renderer. After create has set up
 * the layer, layoutSubviews sizes the framebuffer and draws once, and a display link or a timer is
 * registered with the run loop between startAnimation and stopAnimation. Each drawView runs the
 * renderer between the two halves of the touch pass, with gIosDevice as the shared input state.
 */
#include "platform/ios/GlView.h"

#include "platform/ios/ContentScale.h"
#include "platform/ios/Es2Renderer.h"
#include "platform/ios/IosDevice.h"
#include "platform/ios/ShellObjects.h"
#include "platform/linux/CaDisplayLink.h"
#include "platform/linux/NsLogStream.h"
#include "platform/linux/NsRunLoop.h"
#include "platform/linux/NsTimer.h"
#include "platform/linux/UiDevice.h"
#include "platform/linux/UiScreen.h"
#include "platform/linux/VersionCompare.h"

#include "base/VuDebug.h"
#include "base/VuDefaultDebugStream.h"
#include "base/VuMemory.h"

GlView* GlView::create(GameHooks const& game)
{
    // The content scale is chosen before the renderer exists, as the layer
    // is set up first.
    float scale = contentScaleForScreen(UiScreen::getModeWidth());
    gContentScale = scale;
    Es2Renderer* renderer = Es2Renderer::create(game);
    if (!renderer)
        return nullptr;
    GlView* view = new (VU_MEM_DEFAULT) GlView(renderer, game);
    view->mLayer.contentsScale = scale;
    // The view fills the main screen.
    view->mLayer.boundsWidth = UiScreen::getModeWidth() / scale;
    // Bounds are in points, modes in pixels: a height of 960 at scale 2 gives 480.
    view->mLayer.boundsHeight = UiScreen::getModeHeight() / scale;
    view->mLayer.opaque = true;
    view->mLayer.retainedBacking = false;
    view->mLayer.colorFormat = CaEaglLayer::COLOR_RGB565;

    // Display links came with 3.1; "3.10" is later still.
    view->mDisplayLinkSupported = compareVersions(UiDevice::getSystemVersion().getCString(), "3.1") >= 0;

    VuDebug::setPrintStream(&gDebugStream);
    VuDebug::setWarningStream(&gDebugStream);
    VuDebug::setErrorStream(&gErrorStream);
    return view;
}

GlView::GlView(Es2Renderer* renderer, GameHooks const& game)
    : mRenderer(renderer), mGame(game), mAnimating(false), mDisplayLinkSupported(false), mAnimationFrameInterval(1),
      mDisplayLink(nullptr), mAnimationTimer(nullptr)
{
    mAccel[0] = mAccel[1] = mAccel[2] = 0.0;
    mTouchPass.clear();
}

GlView::~GlView()
{
    // The link or timer holds a pointer to this view, so it must go before the renderer that its
    // frames would use.
    stopAnimation();
    VU_DELETE(mRenderer);
}

void GlView::layoutSubviews()
{
    // The framebuffer needs its storage before the draw. If the resize fails, render returns
    // early, but the touch pass in drawView still runs.
    mRenderer->resizeFromLayer(mLayer);
    drawView();
}

void GlView::drawView()
{
    mTouchPass.beforeFrame(gIosDevice, mAccel, UiScreen::getModeWidth(), UiScreen::getModeHeight());
    mRenderer->render();
    mTouchPass.afterFrame(gIosDevice);
}

void GlView::startAnimation()
{
    // A second start would overwrite the pointer to the running link or timer and leave the old
    // one in the loop with nothing to remove it.
    if (mAnimating)
        return;
    NsRunLoop& loop = NsRunLoop::current();
    if (mDisplayLinkSupported)
    {
        mDisplayLink = new (VU_MEM_DEFAULT) CaDisplayLink(this);
        mDisplayLink->setFrameInterval(mAnimationFrameInterval);
        loop.addDisplayLink(mDisplayLink);
    }
    else
    {
        // The interval counts sixtieths of a second, so 2 gives a timer of 2/60 s, or 30 frames
        // per second.
        mAnimationTimer = new (VU_MEM_DEFAULT) NsTimer(mAnimationFrameInterval * (1.0 / 60.0), this, loop.getTime());
        loop.addTimer(mAnimationTimer);
    }
    mAnimating = true;
}

void GlView::stopAnimation()
{
    if (!mAnimating)
        return;
    NsRunLoop& loop = NsRunLoop::current();
    // Tests the pointers, not mDisplayLinkSupported, so whichever object was started is the one
    // taken down.
    if (mDisplayLink)
    {
        // Leaves the loop before it is deleted, so the loop keeps no pointer to a dead object.
        loop.remove(mDisplayLink);
        VU_DELETE(mDisplayLink);
        mDisplayLink = nullptr;
    }
    if (mAnimationTimer)
    {
        loop.remove(mAnimationTimer);
        VU_DELETE(mAnimationTimer);
        mAnimationTimer = nullptr;
    }
    mAnimating = false;
}

void GlView::setAnimationFrameInterval(int interval)
{
    // An interval below 1 is ignored and the previous one stays in force.
    if (interval < 1)
        return;
    mAnimationFrameInterval = interval;
    // The interval is handed over only when the link or timer is created, so a running animation
    // has to restart to pick up the new one.
    if (mAnimating)
    {
        stopAnimation();
        startAnimation();
    }
}

void GlView::touchesBegan(UiTouchSet const& touches)
{
    // Touches come in points and the scale turns them into pixels: at 2.0, (100, 50) becomes (200,
    // 100).
    mTouchPass.touchesBegan(touches, gIosDevice, gContentScale);
}

void GlView::touchesMoved(UiTouchSet const& touches)
{
    mTouchPass.touchesMoved(touches, gIosDevice, gContentScale);
}

void GlView::touchesEnded(UiTouchSet const& touches)
{
    mTouchPass.touchesEnded(touches, gIosDevice, gContentScale);
}

void GlView::touchesCancelled(UiTouchSet const& touches)
{
    mTouchPass.touchesCancelled(touches, gIosDevice, gContentScale);
}
