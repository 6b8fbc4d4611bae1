#pragma once

#include "platform/linux/EaglContext.h"

struct SDL_Window;

// The window backend's context: an SDL2 OpenGL ES 2.0 context on the game's
// window. The layer's drawable is a texture as big as the portrait
// framebuffer; presenting draws it turned to landscape over the whole
// window, through a second context of its own so that the game's GL state
// is never touched, and swaps.
class SdlEaglContext : public EaglContext
{
public:
    // The window every context made by make draws to.
    static void setWindow(SDL_Window* window);
    // Null (with the reason logged) when the window gives no ES 2.0 context.
    static EaglContext* make();

    ~SdlEaglContext() override;

    bool setCurrent() override;
    bool isCurrent() const override;
    void clearCurrent() override;
    bool renderbufferStorage(CaEaglLayer const& layer) override;
    bool presentRenderbuffer() override;

private:
    SdlEaglContext(SDL_Window* window, void* game, void* present);
    bool buildPresenter();

    SDL_Window* mWindow;
    void* mGameContext;
    void* mPresentContext;
    unsigned int mTexture;
    unsigned int mProgram;
    unsigned int mVertexBuffer;
};
