#pragma once

#include "platform/ios/GameHooks.h"

class CaEaglLayer;
class EaglContext;
class VuInput;

// The OpenGL ES 2 renderer of the GL view: owns the context and the
// framebuffer (a colour renderbuffer from the view's layer and a 16-bit
// depth renderbuffer), and runs the game's frame in the portrait framebuffer
// turned to the landscape play area.
class Es2Renderer
{
public:
    // Null when no ES 2.0 context can be made or made current.
    static Es2Renderer* create(GameHooks const& game);
    ~Es2Renderer();

    // Gives the colour renderbuffer the layer's storage and the depth buffer
    // the same size. False (logged) when the framebuffer is not complete; the
    // frames then draw nothing until a resize succeeds.
    bool resizeFromLayer(CaEaglLayer const& layer);

    // One frame: viewport and landscape turn, pick point, the game (its init
    // on the first frame drawn), present. A frame without a complete
    // framebuffer, or with no pixels, draws nothing and runs no game step.
    void render();

    int getBackingWidth() const { return mBackingWidth; }
    int getBackingHeight() const { return mBackingHeight; }
    bool isFramebufferComplete() const { return mComplete; }
    // Frames drawn and presented so far.
    int getFrameCount() const { return mFrameCount; }
    unsigned int getFramebuffer() const { return mDefaultFramebuffer; }
    EaglContext* getContext() const { return mContext; }

    // The game's key table; nothing fills it on the device, the window
    // backend's keys do on Linux.
    static VuInput& keyInput();

private:
    Es2Renderer(EaglContext* context, GameHooks const& game);
    Es2Renderer(Es2Renderer const&) = delete;
    Es2Renderer& operator=(Es2Renderer const&) = delete;

    EaglContext* mContext;
    GameHooks mGame;
    bool mFirst;
    bool mComplete;
    int mFrameCount;
    int mBackingWidth;
    int mBackingHeight;
    unsigned int mDefaultFramebuffer;
    unsigned int mColorRenderbuffer;
    unsigned int mDepthRenderbuffer;
};
