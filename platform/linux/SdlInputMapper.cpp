/*
 * Turns SDL mouse, finger and key events into touches for the view and entries in the game's key
 * table. setGeometry supplies the sizes with which toViewPoint converts window positions.
 * handleEvent reports a touch as begun, moved and ended through one and the same UiTouch object,
 * while the down flags and finger slots remember which touches are open. cancelAll closes whatever
 * is open, and later moves or releases of those touches are ignored.
 */
#include "platform/linux/SdlInputMapper.h"

#include "platform/linux/UiTouchSet.h"
#include "platform/linux/UiView.h"

#include "base/VuInput.h"
#include "base/VuVec3.h"
#include "game/GameState.h"
#include "game/Globals.h"
#include "game/hud/Hud.h"
#include "gfx/VuViewport.h"

#include <SDL.h>

namespace
{
UiTouchSet setOf(UiTouch const* touch)
{
    UiTouchSet set;
    set.add(touch);
    return set;
}
} // namespace

SdlInputMapper::SdlInputMapper()
    : mWindowWidth(1024), mWindowHeight(768), mFramebufferWidth(768), mFramebufferHeight(1024), mScale(1.0f),
      mMouseDown(false), mSprayDown(false)
{
    for (Finger& finger : mFingers)
    {
        finger.used = false;
        finger.id = 0;
    }
}

void SdlInputMapper::setGeometry(int windowWidth, int windowHeight, int framebufferWidth, int framebufferHeight,
                                 float scale)
{
    // Sizes and scale are divisors in the conversions below, so zero or negative values become 1.
    mWindowWidth = windowWidth > 0 ? windowWidth : 1;
    mWindowHeight = windowHeight > 0 ? windowHeight : 1;
    mFramebufferWidth = framebufferWidth > 0 ? framebufferWidth : 1;
    mFramebufferHeight = framebufferHeight > 0 ? framebufferHeight : 1;
    mScale = scale > 0.0f ? scale : 1.0f;
}

// Turns the position, stretches it to the framebuffer, then divides by the scale. With a 1024 x
// 768 window, a 1536 x 2048 framebuffer and scale 2, the position (256, 192) gives px = 576 * 2 =
// 1152 and py = 256 * 2 = 512, so the point is (576, 256).
void SdlInputMapper::toViewPoint(float windowX, float windowY, float& x, float& y) const
{
    // The window's x runs down the portrait picture, its y from the
    // portrait's right edge to its left.
    float px = (mWindowHeight - windowY) * mFramebufferWidth / mWindowHeight;
    float py = windowX * mFramebufferHeight / mWindowWidth;
    x = px / mScale;
    y = py / mScale;
}

int SdlInputMapper::keyCode(int sdlKey)
{
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return 'a' + (sdlKey - SDLK_a);
    switch (sdlKey)
    {
    case SDLK_SPACE: return 32;
    case SDLK_ESCAPE: return 256;
    case SDLK_RIGHT: return 262;
    case SDLK_LEFT: return 263;
    case SDLK_DOWN: return 264;
    case SDLK_UP: return 265;
    default: return 0;
    }
}

bool SdlInputMapper::sprayButtonPoint(float& x, float& y) const
{
    if (!gViewport)
        return false;
    // The projected position already lies in the portrait picture, so the scale is taken out but
    // nothing is turned.
    VuVec2 button = Hud::sprayButtonPos();
    VuVec3 p = gViewport->project(VuVec3(button.x, button.y, 0.0f));
    x = p.x / mScale;
    y = p.y / mScale;
    return true;
}

// A mouse has one pointer, and a level wants two fingers: one holding the
// spray button, one aiming. The right button is the first of them, held on
// the spray button wherever the pointer is. Only a level in play has that
// button: anywhere else the same point is some other page's (the main
// menu's "more" icon), so there the right button touches nothing. A press
// held while the level ends is still let go of.
bool SdlInputMapper::handleSprayButton(bool down, UiView& view)
{
    // Also drops the release of a press that was refused below, since mSprayDown stayed false: the
    // view gets no end without a beginning.
    if (down == mSprayDown)
        return true;
    if (down)
    {
        float x, y;
        if (gState != STATE_PLAY || !sprayButtonPoint(x, y))
            return true;
        mSpray.setLocation(x, y);
        mSprayDown = true;
        view.touchesBegan(setOf(&mSpray));
    }
    else
    {
        mSprayDown = false;
        view.touchesEnded(setOf(&mSpray));
    }
    return true;
}

SdlInputMapper::Finger* SdlInputMapper::findFinger(long long id)
{
    for (Finger& finger : mFingers)
    {
        // A lifted finger's id stays in its slot, so used has to be checked as well.
        if (finger.used && finger.id == id)
            return &finger;
    }
    return nullptr;
}

bool SdlInputMapper::handleEvent(SDL_Event const& event, UiView& view, VuInput& input)
{
    float x, y;
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        // Fingers arrive as finger events; their mouse echo is dropped.
        if (event.button.which == SDL_TOUCH_MOUSEID)
            return false;
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (event.button.button == SDL_BUTTON_RIGHT)
            return handleSprayButton(down, view);
        if (event.button.button != SDL_BUTTON_LEFT)
            return false;
        // A repeated press, or a release after cancelAll has already closed the touch, changes
        // nothing.
        if (down == mMouseDown)
            return true;
        toViewPoint((float)event.button.x, (float)event.button.y, x, y);
        mMouse.setLocation(x, y);
        mMouseDown = down;
        if (down)
            view.touchesBegan(setOf(&mMouse));
        else
            view.touchesEnded(setOf(&mMouse));
        return true;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return false;
        if (mMouseDown)
        {
            toViewPoint((float)event.motion.x, (float)event.motion.y, x, y);
            mMouse.setLocation(x, y);
            view.touchesMoved(setOf(&mMouse));
        }
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        // SDL gives finger positions as fractions of the window, so 0.5 across a window 1024 wide
        // becomes 512.
        toViewPoint(event.tfinger.x * mWindowWidth, event.tfinger.y * mWindowHeight, x, y);
        Finger* finger = findFinger(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN)
        {
            if (finger)
                return true;
            for (Finger& f : mFingers)
            {
                if (!f.used)
                {
                    finger = &f;
                    break;
                }
            }
            // With all 32 slots taken the finger is dropped, and its later moves and lift find no
            // slot and are ignored too.
            if (!finger)
                return true;
            finger->used = true;
            finger->id = event.tfinger.fingerId;
            finger->touch.setLocation(x, y);
            view.touchesBegan(setOf(&finger->touch));
            return true;
        }
        if (!finger)
            return true;
        finger->touch.setLocation(x, y);
        if (event.type == SDL_FINGERMOTION)
            view.touchesMoved(setOf(&finger->touch));
        else
        {
            // The view hears of the end, at the last position, before the slot is freed for
            // another finger.
            view.touchesEnded(setOf(&finger->touch));
            finger->used = false;
        }
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // A key without a game code counts as handled but leaves the table alone.
        int code = keyCode(event.key.keysym.sym);
        if (code)
            input.setKeyDown(code, event.type == SDL_KEYDOWN);
        return true;
    }
    default: return false;
    }
}

// Gathers the open touches into one set, so the view gets a single cancel, or no call when nothing
// is down.
void SdlInputMapper::cancelAll(UiView& view)
{
    UiTouchSet set;
    if (mMouseDown)
        set.add(&mMouse);
    if (mSprayDown)
        set.add(&mSpray);
    for (Finger& finger : mFingers)
    {
        if (finger.used)
            set.add(&finger.touch);
    }
    // A button may still be held at this point; with its flag cleared, its later release matches
    // the flag and is dropped.
    mMouseDown = false;
    mSprayDown = false;
    if (set.getCount() > 0)
        view.touchesCancelled(set);
    for (Finger& finger : mFingers)
        finger.used = false;
}
