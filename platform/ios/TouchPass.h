#pragma once

#include "game/Device.h"

class UiTouch;
class UiTouchSet;

// The writer side of a device's input block: the GL view's touch callbacks
// give each touch one of the 32 slots and record it between frames, and the
// frame callback completes the block before the game's frame and retires
// finished touches after it. A touch that ends before any frame has seen it
// begin (a tap between two frames, a fast click) is shown held for one
// frame and released in the next, as the shortest touch a frame can see:
// the game's buttons act on a release over what the touch pressed, which
// they can only tell when the press came first. Main thread only; touches
// never arrive during a frame.
class TouchPass
{
public:
    enum
    {
        MAX_POSITION = 1 << 24
    };

    TouchPass();

    // Frees every slot of the table; the device's block is left alone.
    void clear();

    // scale is the view's content scale: locations in points times scale,
    // truncated toward zero, are the positions in pixels, held within
    // +-MAX_POSITION (NaN reads as 0) so that any two of them still differ
    // by an int.
    void touchesBegan(UiTouchSet const& touches, Device& device, float scale);
    void touchesMoved(UiTouchSet const& touches, Device& device, float scale);
    void touchesEnded(UiTouchSet const& touches, Device& device, float scale);
    void touchesCancelled(UiTouchSet const& touches, Device& device, float scale);

    // Before the game's frame: acceleration (shifted by 0.5 on x, as the
    // shell always delivered it), screen size, the active slot list and the
    // movement since the last pass.
    void beforeFrame(Device& device, double const accel[3], int screenWidth, int screenHeight);
    // After it: back to the real positions, and presses, releases and ended
    // touches retired.
    void afterFrame(Device& device);

    // The last touch location seen, in points.
    float getLocationX() const { return mLocationX; }
    float getLocationY() const { return mLocationY; }

private:
    void updateDeltas(Device& device);
    void locate(UiTouch const* touch, float scale, int pos[2]);
    // The first slot from `from` on that holds the touch; MAX_TOUCHES when
    // none does.
    int slotOf(UiTouch const* touch, int from) const;

    UiTouch const* mTouches[Device::MAX_TOUCHES];
    int mOldTouchPos[Device::MAX_TOUCHES][2];
    // Per slot: a touch that ended before the game saw it begin, released
    // after the next frame at mReleasePos.
    bool mReleaseNext[Device::MAX_TOUCHES];
    int mReleasePos[Device::MAX_TOUCHES][2];
    float mLocationX;
    float mLocationY;
};
