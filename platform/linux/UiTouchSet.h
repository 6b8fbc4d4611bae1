#pragma once

class UiTouch;

// The touches one callback concerns, in the order the view is to walk them.
// It only points at touches owned by whoever delivers them.
class UiTouchSet
{
public:
    enum
    {
        MAX_TOUCHES = 64
    };

    UiTouchSet() : mCount(0) {}

    // False (and nothing added) when the set is full or already holds it.
    bool add(UiTouch const* touch);

    int getCount() const { return mCount; }
    UiTouch const* get(int index) const { return mTouches[index]; }

private:
    UiTouch const* mTouches[MAX_TOUCHES];
    int mCount;
};
