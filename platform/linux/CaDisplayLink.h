#pragma once

class UiView;

// A frame source tied to the display: every frameInterval-th refresh of the
// run loop it sends drawView to its target.
class CaDisplayLink
{
public:
    explicit CaDisplayLink(UiView* target) : mTarget(target), mFrameInterval(1), mRefreshes(0) {}

    // Intervals below 1 are taken as 1.
    void setFrameInterval(int interval) { mFrameInterval = interval > 0 ? interval : 1; }
    int getFrameInterval() const { return mFrameInterval; }

    // One refresh of the display; true when it was the target's turn.
    bool refresh()
    {
        if (++mRefreshes < mFrameInterval)
            return false;
        mRefreshes = 0;
        return true;
    }
    UiView* getTarget() const { return mTarget; }

private:
    UiView* mTarget;
    int mFrameInterval;
    int mRefreshes;
};
