/*
 * Appends touches by address, so two touches at the same location are still different ones.
 */
#include "platform/linux/UiTouchSet.h"

bool UiTouchSet::add(UiTouch const* touch)
{
    if (!touch || mCount >= MAX_TOUCHES)
        return false;
    for (int i = 0; i < mCount; ++i)
    {
        if (mTouches[i] == touch)
            return false;
    }
    mTouches[mCount++] = touch;
    return true;
}
