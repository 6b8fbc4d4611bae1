#pragma once

#include "base/VuArray.h"
#include "platform/linux/UiTouch.h"

class UiApplicationDelegate;
class UiView;

// What the headless backend plays instead of a finger and a home button: a
// text script of touches and lifecycle events keyed by frame number, one per
// line ('#' starts a comment):
//
//   <frame> down|move|up|cancel <id> <x> <y>    touch id at (x, y) in points
//   <frame> resign|background|foreground|active|terminate
//
// The events of frame n reach the view (and the delegate) just before frame
// n is drawn, the first frame being 0, in the script's order; touch events
// of one kind that follow each other in a frame arrive as one set. A line
// that cannot be read, or a touch event that does not fit the touch's life
// (a second down, a move without a down), is logged and skipped.
class HeadlessScript
{
public:
    enum
    {
        MAX_LIVE_TOUCHES = 64
    };

    HeadlessScript();

    // Replaces the script; false when nothing could be read.
    bool loadText(char const* text);
    bool loadFile(char const* path);

    void deliver(int frame, UiView& view, UiApplicationDelegate* delegate);

    int getEventCount() const { return mEvents.getCount(); }
    // The last frame with an event, -1 for an empty script.
    int getLastFrame() const;

private:
    enum Kind
    {
        KIND_DOWN,
        KIND_MOVE,
        KIND_UP,
        KIND_CANCEL,
        KIND_RESIGN,
        KIND_BACKGROUND,
        KIND_FOREGROUND,
        KIND_ACTIVE,
        KIND_TERMINATE
    };

    struct Event
    {
        int frame;
        int kind;
        int id;
        float x;
        float y;
        int line;
    };

    struct Live
    {
        bool used;
        int id;
        UiTouch touch;
    };

    bool parseLine(char const* begin, char const* end, int lineNumber, Event& event);
    Live* findLive(int id);
    Live* takeLive(int id);

    VuArray<Event> mEvents;
    Live mLive[MAX_LIVE_TOUCHES];
};
