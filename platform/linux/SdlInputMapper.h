#pragma once

#include "platform/linux/UiTouch.h"

union SDL_Event;
class UiView;
class VuInput;

// The window backend's input: the left mouse button is one touch, the right
// button held in a level in play another on the spray button (so a mouse can
// spray and aim at once), each SDL finger another, and keys fill the key
// table with the codes the game reads (letters as 'a' to 'z', 32 space, 256
// escape, 262 to 265 the arrows right, left, down, up). The window shows the
// portrait framebuffer turned to landscape (portrait top at the window's
// left, portrait right at its top), so window positions are turned back and
// scaled to the view's points.
class SdlInputMapper
{
public:
    enum
    {
        MAX_FINGERS = 32
    };

    SdlInputMapper();

    // windowWidth x windowHeight: the landscape window in its pixels;
    // framebuffer: the portrait size in pixels; scale: pixels per point.
    void setGeometry(int windowWidth, int windowHeight, int framebufferWidth, int framebufferHeight, float scale);

    // Hands one event to the view or the key table; false when it is none of
    // the input events this mapper knows.
    bool handleEvent(SDL_Event const& event, UiView& view, VuInput& input);

    // Ends every touch still down (the window lost its focus).
    void cancelAll(UiView& view);

    // The game's key code for an SDL key code; 0 when the game has none.
    static int keyCode(int sdlKey);

    // A window position in pixels as the view's point.
    void toViewPoint(float windowX, float windowY, float& x, float& y) const;

    // The spray button's place (the HUD's) as the view's point, where the
    // game's viewport puts it; false before the game has a viewport.
    bool sprayButtonPoint(float& x, float& y) const;

private:
    struct Finger
    {
        bool used;
        long long id;
        UiTouch touch;
    };

    Finger* findFinger(long long id);
    bool handleSprayButton(bool down, UiView& view);

    int mWindowWidth;
    int mWindowHeight;
    int mFramebufferWidth;
    int mFramebufferHeight;
    float mScale;
    bool mMouseDown;
    bool mSprayDown;
    UiTouch mMouse;
    UiTouch mSpray;
    Finger mFingers[MAX_FINGERS];
};
