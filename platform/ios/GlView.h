#pragma once

#include "platform/ios/GameHooks.h"
#include "platform/ios/TouchPass.h"
#include "platform/linux/CaEaglLayer.h"
#include "platform/linux/UiView.h"

class CaDisplayLink;
class Es2Renderer;
class NsTimer;

// The full-screen OpenGL view: its layer, its renderer, the frame source
// (a display link on systems from 3.1 on, a timer before) and the touches,
// which it hands to the touch pass between frames.
class GlView : public UiView
{
public:
    // The view as the interface file makes it, filling the main screen:
    // content scale, opaque layer, renderer, frame source settings, touch
    // table, and from then on the engine's messages on standard output. Null
    // when no renderer can be made; nothing else is then set up.
    static GlView* create(GameHooks const& game);
    ~GlView() override;

    // The layer's new size into the renderer, then one frame.
    void layoutSubviews();
    // The input pass around the renderer's frame.
    void drawView() override;

    // Neither has any effect when the animation already runs or stands.
    void startAnimation();
    void stopAnimation();
    // Refreshes per frame; below 1 it is ignored. Takes effect at once.
    void setAnimationFrameInterval(int interval);

    void touchesBegan(UiTouchSet const& touches) override;
    void touchesMoved(UiTouchSet const& touches) override;
    void touchesEnded(UiTouchSet const& touches) override;
    void touchesCancelled(UiTouchSet const& touches) override;

    bool isAnimating() const { return mAnimating; }
    bool isDisplayLinkSupported() const { return mDisplayLinkSupported; }
    int getAnimationFrameInterval() const { return mAnimationFrameInterval; }
    CaDisplayLink const* getDisplayLink() const { return mDisplayLink; }
    NsTimer const* getAnimationTimer() const { return mAnimationTimer; }
    CaEaglLayer& getLayer() { return mLayer; }
    Es2Renderer* getRenderer() const { return mRenderer; }
    GameHooks const& getGame() const { return mGame; }
    // Acceleration as the device would measure it; nothing updates it.
    double* getAccel() { return mAccel; }
    float getLocationX() const { return mTouchPass.getLocationX(); }
    float getLocationY() const { return mTouchPass.getLocationY(); }

private:
    GlView(Es2Renderer* renderer, GameHooks const& game);
    GlView(GlView const&) = delete;
    GlView& operator=(GlView const&) = delete;

    CaEaglLayer mLayer;
    Es2Renderer* mRenderer;
    GameHooks mGame;
    bool mAnimating;
    bool mDisplayLinkSupported;
    int mAnimationFrameInterval;
    CaDisplayLink* mDisplayLink;
    NsTimer* mAnimationTimer;
    double mAccel[3];
    TouchPass mTouchPass;
};
