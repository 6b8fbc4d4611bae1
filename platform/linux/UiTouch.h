#pragma once

// One finger on the view. The object stays the same for the whole life of
// the touch, so its address identifies it; the location is in points of the
// view's portrait coordinates, y down.
class UiTouch
{
public:
    UiTouch() : mX(0.0f), mY(0.0f) {}
    UiTouch(float x, float y) : mX(x), mY(y) {}

    void setLocation(float x, float y)
    {
        mX = x;
        mY = y;
    }
    float getX() const { return mX; }
    float getY() const { return mY; }

private:
    float mX;
    float mY;
};
