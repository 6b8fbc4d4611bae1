#include "platform/ios/TouchPass.h"

#include "platform/linux/UiTouch.h"
#include "platform/linux/UiTouchSet.h"

#include <climits>

namespace
{
int toPixels(float points, float scale)
{
    float p = points * scale;
    if (p != p)
        return 0;
    if (p >= float(TouchPass::MAX_POSITION))
        return TouchPass::MAX_POSITION;
    if (p <= -float(TouchPass::MAX_POSITION))
        return -TouchPass::MAX_POSITION;
    return (int)p;
}

// The game may move a position during its frame: whatever it left, the
// movement saturates rather than overflows.
int movement(int to, int from)
{
    long long d = (long long)to - from;
    return d > INT_MAX ? INT_MAX : (d < INT_MIN ? INT_MIN : int(d));
}

void setPos(int to[2], int const from[2])
{
    to[0] = from[0];
    to[1] = from[1];
}
} // namespace

TouchPass::TouchPass() : mLocationX(0.0f), mLocationY(0.0f)
{
    for (int k = 0; k < Device::MAX_TOUCHES; ++k)
    {
        mOldTouchPos[k][0] = 0;
        mOldTouchPos[k][1] = 0;
    }
    clear();
}

void TouchPass::clear()
{
    for (int k = 0; k < Device::MAX_TOUCHES; ++k)
    {
        mTouches[k] = nullptr;
        mReleaseNext[k] = false;
        mReleasePos[k][0] = 0;
        mReleasePos[k][1] = 0;
    }
}

void TouchPass::locate(UiTouch const* touch, float scale, int pos[2])
{
    mLocationX = touch->getX();
    mLocationY = touch->getY();
    pos[0] = toPixels(mLocationX, scale);
    pos[1] = toPixels(mLocationY, scale);
}

int TouchPass::slotOf(UiTouch const* touch, int from) const
{
    int k = from;
    while (k < Device::MAX_TOUCHES && mTouches[k] != touch)
        ++k;
    return k;
}

void TouchPass::touchesBegan(UiTouchSet const& touches, Device& device, float scale)
{
    Device::Input& in = device.input;
    for (int i = 0; i < touches.getCount(); ++i)
    {
        UiTouch const* touch = touches.get(i);
        int p[2];
        locate(touch, scale, p);
        // The first free slot; an ended touch keeps its slot until after the
        // next frame. With every slot taken the touch is ignored for its
        // whole life.
        int k = 0;
        while (k < Device::MAX_TOUCHES && in.touchActive[k])
            ++k;
        if (k == Device::MAX_TOUCHES)
            continue;
        in.touchActive[k] = true;
        in.touchHeld[k] = true;
        in.touchPressed[k] = true;
        setPos(in.touchPos[k], p);
        // A new touch starts without movement.
        setPos(mOldTouchPos[k], p);
        mTouches[k] = touch;
    }
}

void TouchPass::touchesMoved(UiTouchSet const& touches, Device& device, float scale)
{
    Device::Input& in = device.input;
    for (int i = 0; i < touches.getCount(); ++i)
    {
        UiTouch const* touch = touches.get(i);
        int p[2];
        locate(touch, scale, p);
        int k = slotOf(touch, 0);
        if (k < Device::MAX_TOUCHES)
            setPos(in.touchPos[k], p);
    }
}

void TouchPass::touchesEnded(UiTouchSet const& touches, Device& device, float scale)
{
    Device::Input& in = device.input;
    for (int i = 0; i < touches.getCount(); ++i)
    {
        UiTouch const* touch = touches.get(i);
        int p[2];
        locate(touch, scale, p);
        for (int k = slotOf(touch, 0); k < Device::MAX_TOUCHES; k = slotOf(touch, k + 1))
        {
            mTouches[k] = nullptr;
            if (in.touchPressed[k])
            {
                // No frame has seen this touch yet: the next one sees it
                // pressed and held where it was, the one after released here.
                mReleaseNext[k] = true;
                setPos(mReleasePos[k], p);
                continue;
            }
            // Still active until after the next frame, so that the game sees
            // the release at the last position.
            in.touchHeld[k] = false;
            in.touchReleased[k] = true;
            setPos(in.touchPos[k], p);
        }
    }
}

void TouchPass::touchesCancelled(UiTouchSet const& touches, Device& device, float scale)
{
    touchesEnded(touches, device, scale);
}

void TouchPass::updateDeltas(Device& device)
{
    Device::Input& in = device.input;
    for (int k = 0; k < Device::MAX_TOUCHES; ++k)
    {
        in.touchDelta[k][0] = movement(in.touchPos[k][0], mOldTouchPos[k][0]);
        in.touchDelta[k][1] = movement(in.touchPos[k][1], mOldTouchPos[k][1]);
        setPos(mOldTouchPos[k], in.touchPos[k]);
    }
}

void TouchPass::beforeFrame(Device& device, double const accel[3], int screenWidth, int screenHeight)
{
    Device::Input& in = device.input;
    in.accel[0] = (float)(accel[0] + 0.5);
    in.accel[1] = (float)accel[1];
    in.accel[2] = (float)accel[2];
    in.screenWidth = screenWidth;
    in.screenHeight = screenHeight;
    in.touchCount = 0;
    for (int k = 0; k < Device::MAX_TOUCHES; ++k)
    {
        if (in.touchActive[k])
            in.touchList[in.touchCount++] = k;
    }
    updateDeltas(device);
}

void TouchPass::afterFrame(Device& device)
{
    Device::Input& in = device.input;
    // The frame put the real positions back, so these deltas come out zero.
    updateDeltas(device);
    for (int k = 0; k < Device::MAX_TOUCHES; ++k)
    {
        in.touchPressed[k] = false;
        in.touchReleased[k] = false;
        if (!in.touchHeld[k])
            in.touchActive[k] = false;
        if (mReleaseNext[k])
        {
            mReleaseNext[k] = false;
            in.touchHeld[k] = false;
            in.touchReleased[k] = true;
            setPos(in.touchPos[k], mReleasePos[k]);
        }
    }
}
