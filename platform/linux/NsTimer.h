#pragma once

class UiView;

// A repeating timer that sends drawView to its target every interval
// seconds of the run loop's clock; the frame source of systems without a
// display link.
class NsTimer
{
public:
    NsTimer(double interval, UiView* target, double now)
        : mInterval(interval > 0.0 ? interval : 1.0 / 60.0), mTarget(target), mNextFire(now + mInterval)
    {
    }

    double getInterval() const { return mInterval; }
    UiView* getTarget() const { return mTarget; }

    // True when the timer is due at time now; it then waits one interval
    // more (a late timer fires once, not once for every interval missed).
    bool due(double now)
    {
        // Refreshes add up 1/60 s steps, so allow for their rounding.
        if (now + 1e-9 < mNextFire)
            return false;
        mNextFire += mInterval;
        if (mNextFire <= now)
            mNextFire = now + mInterval;
        return true;
    }

private:
    double mInterval;
    UiView* mTarget;
    double mNextFire;
};
