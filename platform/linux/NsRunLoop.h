#pragma once

class CaDisplayLink;
class NsTimer;

// The stand-in's main run loop: the frame sources of the view, fired by a
// backend once per display refresh. The window backend refreshes at most 60
// times a second; the headless backend as fast as it can, each refresh
// counting as 1/60 s.
class NsRunLoop
{
public:
    enum
    {
        MAX_SOURCES = 8
    };

    // The one loop of the main thread.
    static NsRunLoop& current();

    NsRunLoop();

    // False when the loop holds MAX_SOURCES already.
    bool addDisplayLink(CaDisplayLink* link);
    bool addTimer(NsTimer* timer);
    void remove(CaDisplayLink* link);
    void remove(NsTimer* timer);

    // One display refresh: the clock moves on by seconds, display links whose
    // interval has come round fire, and so do timers that are due. A source
    // invalidated by another's callback does not fire any more.
    void refresh(double seconds);

    double getTime() const { return mTime; }
    int getSourceCount() const { return mLinkCount + mTimerCount; }

private:
    CaDisplayLink* mLinks[MAX_SOURCES];
    NsTimer* mTimers[MAX_SOURCES];
    int mLinkCount;
    int mTimerCount;
    double mTime;
};
