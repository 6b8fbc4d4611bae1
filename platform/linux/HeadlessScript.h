#pragma once

#include "base/VuArray.h"
#include "base/VuString.h"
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
// (a second down, a move without a down), is logged and skipped, naming the
// file and the line. So is a touch more than MAX_COORDINATE points from the
// screen's corner: far beyond any screen, and no finger gives it.
// A script longer than MAX_BYTES or MAX_LINES is refused whole: an hour of
// play with a finger moving every frame fits in either with room to spare.
class HeadlessScript
{
public:
    enum
    {
        MAX_LIVE_TOUCHES = 64,
        MAX_COORDINATE = 10000,
        MAX_BYTES = 16 * 1024 * 1024,
        MAX_LINES = 1000000
    };

    HeadlessScript();

    // Replaces the script; false when nothing could be read (a file that
    // is not there, a folder, a read error, a script past the bounds: logged
    // with the file's name).
    bool loadText(char const* text);
    bool loadFile(char const* path);
    // Why loadFile refused the file (the system's reason, or the bound it is
    // past), for the program's one line that ends the run; "" otherwise.
    VuString const& getRefusal() const { return mRefusal; }

    // Frames come in rising order in a run; any other order works too, at
    // the cost of a search.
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

    bool parseText(char const* text);
    bool parseLine(char const* begin, char const* end, int lineNumber, Event& event);
    int firstEventOf(int frame);
    void log(char const* what, int line) const;
    Live* findLive(int id);
    Live* takeLive(int id);

    VuArray<Event> mEvents; // by frame, lines of one frame in script order
    int mCursor;            // the first event after the frame last delivered
    VuString mName;         // the file read, for the log; "" for a text
    VuString mRefusal;
    Live mLive[MAX_LIVE_TOUCHES];
};
