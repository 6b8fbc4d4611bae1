/*
 * Keeps display links and timers in two fixed arrays and, at each refresh, has the view of each
 * source that fires draw itself, links before timers. The arrays hold bare pointers and nothing
 * here deletes them, so a source must be removed before it is destroyed.
 */
#include "platform/linux/NsRunLoop.h"

#include "platform/linux/CaDisplayLink.h"
#include "platform/linux/NsTimer.h"
#include "platform/linux/UiView.h"

namespace
{
template <class T> bool listed(T* const* list, int count, T const* source)
{
    for (int i = 0; i < count; ++i)
    {
        if (list[i] == source)
            return true;
    }
    return false;
}
} // namespace

NsRunLoop& NsRunLoop::current()
{
    static NsRunLoop sLoop;
    return sLoop;
}

NsRunLoop::NsRunLoop() : mLinkCount(0), mTimerCount(0), mTime(0.0)
{
}

bool NsRunLoop::addDisplayLink(CaDisplayLink* link)
{
    if (!link || mLinkCount == MAX_SOURCES)
        return false;
    mLinks[mLinkCount++] = link;
    return true;
}

bool NsRunLoop::addTimer(NsTimer* timer)
{
    if (!timer || mTimerCount == MAX_SOURCES)
        return false;
    mTimers[mTimerCount++] = timer;
    return true;
}

void NsRunLoop::remove(CaDisplayLink* link)
{
    for (int i = 0; i < mLinkCount; ++i)
    {
        if (mLinks[i] == link)
        {
            // The last link fills the gap, so the firing order can change: removing A from A, B, C
            // leaves C, B.
            mLinks[i] = mLinks[--mLinkCount];
            return;
        }
    }
}

void NsRunLoop::remove(NsTimer* timer)
{
    for (int i = 0; i < mTimerCount; ++i)
    {
        if (mTimers[i] == timer)
        {
            mTimers[i] = mTimers[--mTimerCount];
            return;
        }
    }
}

void NsRunLoop::refresh(double seconds)
{
    // The clock moves first, so timers are judged by the time this refresh reaches.
    mTime += seconds;
    // A callback may stop the animation and so remove sources: fire from a
    // copy, and only what is still listed.
    CaDisplayLink* links[MAX_SOURCES];
    // A source added by a callback is not in the copy and waits for the next refresh.
    int linkCount = mLinkCount;
    for (int i = 0; i < linkCount; ++i)
        links[i] = mLinks[i];
    NsTimer* timers[MAX_SOURCES];
    int timerCount = mTimerCount;
    for (int i = 0; i < timerCount; ++i)
        timers[i] = mTimers[i];

    for (int i = 0; i < linkCount; ++i)
    {
        // The address is looked up before the link is used, as an earlier callback may have
        // removed and destroyed it.
        if (listed(mLinks, mLinkCount, links[i]) && links[i]->refresh())
            links[i]->getTarget()->drawView();
    }
    for (int i = 0; i < timerCount; ++i)
    {
        if (listed(mTimers, mTimerCount, timers[i]) && timers[i]->due(mTime))
            timers[i]->getTarget()->drawView();
    }
}
