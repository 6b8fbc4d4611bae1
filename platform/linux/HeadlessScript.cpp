/*
 * Reads a text script of touches and application events and replays it frame by frame into a view
 * and a delegate. Both loaders end in parseText(), which turns lines into events and sorts them; a
 * line that cannot be read is logged and left out, and the others still play. deliver() finds a
 * frame's events from a cursor and gathers neighbouring touch events of one kind into a set for
 * the view. mLive, kept from frame to frame, ties a script's touch id to one touch object from its
 * down until its up or cancel has been delivered.
 */
#include "platform/linux/HeadlessScript.h"

#include "platform/linux/Foundation.h"
#include "platform/linux/UiApplicationDelegate.h"
#include "platform/linux/UiTouchSet.h"
#include "platform/linux/UiView.h"

#include "base/VuString.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// An event's word, its kind, and whether an id, x and y follow it. The touch kinds must stay the
// lowest numbers, up to cancel: deliver() sends anything above KIND_CANCEL to the delegate.
struct KindName
{
    char const* name;
    int kind;
    bool touch;
};

// Same order as HeadlessScript's kinds.
KindName const KINDS[] = {
    {"down", 0, true},       {"move", 1, true},        {"up", 2, true},
    {"cancel", 3, true},     {"resign", 4, false},     {"background", 5, false},
    {"foreground", 6, false}, {"active", 7, false},    {"terminate", 8, false},
};

bool isSpace(char c)
{
    // Counting "\r" as a space lets files with Windows line ends read the same.
    return c == ' ' || c == '\t' || c == '\r';
}

// Whether only spaces are left of [p, end).
bool restIsBlank(char const* p, char const* end)
{
    while (p < end && isSpace(*p))
        ++p;
    return p >= end;
}

// The next word of [p, end), or false at the end or when the word does not
// fit (no word of a good line comes near the size).
bool nextWord(char const*& p, char const* end, char* word, int size)
{
    while (p < end && isSpace(*p))
        ++p;
    if (p >= end)
        return false;
    int n = 0;
    while (p < end && !isSpace(*p))
    {
        // One place is kept for the closing NUL, so a buffer of 64 takes words of up to 63
        // characters.
        if (n + 1 >= size)
            return false;
        word[n++] = *p++;
    }
    word[n] = 0;
    return true;
}

bool toInt(char const* word, int& out)
{
    char* stop = nullptr;
    errno = 0;
    long value = strtol(word, &stop, 10);
    // errno catches what overflows a long, INT_MAX what fits a long but not an int, and *stop any
    // characters left over: "12" passes, "12a", "3.5" and "-1" do not. An empty word would pass as
    // 0, but nextWord() does not return one.
    if (errno || *stop || value < 0 || value > INT_MAX)
        return false;
    out = (int)value;
    return true;
}

bool toFloat(char const* word, float& out)
{
    char* stop = nullptr;
    errno = 0;
    float value = strtof(word, &stop);
    // strtof() reads "nan" and "inf" without complaint, so they are refused here; "1e99" overflows
    // and sets errno.
    if (errno || *stop || !std::isfinite(value))
        return false;
    out = value;
    return true;
}
} // namespace

HeadlessScript::HeadlessScript() : mCursor(0)
{
    for (Live& live : mLive)
    {
        live.used = false;
        live.id = 0;
    }
}

// False means there is no event to keep: silently for a blank or comment line, with a log line for
// a bad one. "30 down 1 100 200 # tap" is cut at "#" and gives frame 30, kind 0, id 1, x 100 and y
// 200.
bool HeadlessScript::parseLine(char const* p, char const* end, int lineNumber, Event& event)
{
    char const* hash = static_cast<char const*>(memchr(p, '#', end - p));
    if (hash)
        end = hash;
    if (restIsBlank(p, end))
        return false;
    char word[64];
    event.line = lineNumber;
    bool good = nextWord(p, end, word, sizeof(word)) && toInt(word, event.frame) &&
                nextWord(p, end, word, sizeof(word));
    int kind = -1;
    bool touch = false;
    if (good)
    {
        for (KindName const& k : KINDS)
        {
            if (strcmp(word, k.name) == 0)
            {
                kind = k.kind;
                touch = k.touch;
            }
        }
        good = kind >= 0;
    }
    event.kind = kind;
    event.id = 0;
    event.x = event.y = 0.0f;
    if (good && touch)
    {
        good = nextWord(p, end, word, sizeof(word)) && toInt(word, event.id) &&
               nextWord(p, end, word, sizeof(word)) && toFloat(word, event.x) &&
               nextWord(p, end, word, sizeof(word)) && toFloat(word, event.y);
    }
    // Words left over spoil a line: "90 resign" is good, "90 resign 1" is not.
    if (good && !restIsBlank(p, end))
        good = false;
    if (!good)
    {
        log("unreadable line ", lineNumber);
        return false;
    }
    float const far = float(MAX_COORDINATE);
    if (!(std::fabs(event.x) <= far && std::fabs(event.y) <= far))
    {
        log((VuString("touch more than ") + int(MAX_COORDINATE) + " points off the screen, line ").getCString(),
            lineNumber);
        return false;
    }
    return true;
}

void HeadlessScript::log(char const* what, int line) const
{
    VuString prefix = mName.getLength() ? VuString("Touch script ") + mName + ": " : VuString("Touch script: ");
    Foundation::log((prefix + what + line).getCString());
}

bool HeadlessScript::loadText(char const* text)
{
    mName = "";
    return parseText(text);
}

bool HeadlessScript::parseText(char const* text)
{
    // A load replaces everything, including touches still held from the script before. Null gives
    // false; a text without a single good line gives true and no events.
    mEvents.clear();
    mCursor = 0;
    for (Live& live : mLive)
        live.used = false;
    if (!text)
        return false;
    int lineNumber = 0;
    char const* p = text;
    while (*p)
    {
        char const* end = strchr(p, '\n');
        if (!end)
            end = p + strlen(p);
        // Blank and comment lines count too, so the numbers in the log match those an editor
        // shows.
        ++lineNumber;
        Event event;
        if (parseLine(p, end, lineNumber, event))
            mEvents.add(event);
        p = *end ? end + 1 : end;
    }
    // Line numbers rise through the script, so ordering by frame, then line,
    // keeps the lines of one frame in script order.
    std::sort(mEvents.begin(), mEvents.end(), [](Event const& a, Event const& b)
              { return a.frame != b.frame ? a.frame < b.frame : a.line < b.line; });
    return true;
}

bool HeadlessScript::loadFile(char const* path)
{
    mName = path ? path : "";
    mRefusal = "";
    FILE* file = path ? fopen(path, "rb") : nullptr;
    if (!file)
    {
        mRefusal = strerror(errno);
        // A failed load leaves an empty script, not the one loaded before.
        parseText("");
        return false;
    }
    // Read no further than a script may be: a device that never ends
    // (/dev/zero) or a file of gigabytes is refused at the bound, not held.
    VuArray<char> text;
    char buffer[4096];
    size_t n;
    long long lines = 0; // the line ends read
    char const* tooLarge = nullptr;
    while (!tooLarge && (n = fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        // The block is counted before it is added, so the text does not grow past MAX_BYTES; a
        // file of exactly that size still loads.
        if ((long long)text.getCount() + (long long)n > MAX_BYTES)
        {
            tooLarge = "bytes";
            break;
        }
        for (size_t i = 0; i < n; ++i)
        {
            // A stray NUL would end the text early; it reads as a space.
            text.add(buffer[i] ? buffer[i] : ' ');
            // Exactly MAX_LINES line ends pass and one more is refused.
            if (buffer[i] == '\n' && ++lines > MAX_LINES)
            {
                tooLarge = "lines";
                break;
            }
        }
    }
    if (tooLarge)
    {
        fclose(file);
        VuString bound = tooLarge[0] == 'b' ? VuString("") + int(MAX_BYTES / (1024 * 1024)) + " MB"
                                            : VuString("") + int(MAX_LINES) + " lines";
        // The program's own line, which ends the run, gives the reason.
        mRefusal = VuString("longer than the ") + bound + " a touch script may have";
        parseText("");
        return false;
    }
    // A folder opens but does not read.
    bool failed = ferror(file) != 0;
    // Saved first, because fclose() may change errno before the reason is read.
    int error = errno;
    fclose(file);
    if (failed)
    {
        mRefusal = strerror(error);
        parseText("");
        return false;
    }
    // parseText() finds the end by this NUL.
    text.add(0);
    return parseText(text.getData());
}

int HeadlessScript::getLastFrame() const
{
    // The events are sorted, so the last one has the highest frame; -1 stands for an empty script.
    int count = mEvents.getCount();
    return count > 0 ? mEvents[count - 1].frame : -1;
}

HeadlessScript::Live* HeadlessScript::findLive(int id)
{
    for (Live& live : mLive)
    {
        if (live.used && live.id == id)
            return &live;
    }
    return nullptr;
}

HeadlessScript::Live* HeadlessScript::takeLive(int id)
{
    // Null when all slots are taken. A slot stays taken until flush() has delivered its touch's
    // end.
    for (Live& live : mLive)
    {
        if (!live.used)
        {
            live.used = true;
            live.id = id;
            return &live;
        }
    }
    return nullptr;
}

int HeadlessScript::firstEventOf(int frame)
{
    // In a run each frame starts where the last one ended.
    int count = mEvents.getCount();
    // The cursor fits when the event before it is earlier than frame and the one at it is not.
    // With events at frames 5, 5 and 9, the cursor is 2 after frame 5, and frames 6 to 8 get 2
    // without a search. A jump back, say to frame 5 again, takes the binary search below.
    bool fromCursor = (mCursor == count || mEvents[mCursor].frame >= frame) &&
                      (mCursor == 0 || mEvents[mCursor - 1].frame < frame);
    if (fromCursor)
        return mCursor;
    Event const* at = std::lower_bound(mEvents.begin(), mEvents.end(), frame,
                                       [](Event const& event, int f) { return event.frame < f; });
    return int(at - mEvents.begin());
}

// Keeps the script's order while grouping: "down 1", "down 2", "move 1" in one frame reach the
// view as touchesBegan with two touches, then touchesMoved with one.
void HeadlessScript::deliver(int frame, UiView& view, UiApplicationDelegate* delegate)
{
    UiTouchSet set;
    int setKind = -1;
    // Cannot overflow: each entry goes with a touch in the set, and a full set is flushed before
    // another is added.
    Live* ending[UiTouchSet::MAX_TOUCHES];
    int endingCount = 0;

    auto flush = [&]()
    {
        if (set.getCount() > 0)
        {
            if (setKind == KIND_DOWN)
                view.touchesBegan(set);
            else if (setKind == KIND_MOVE)
                view.touchesMoved(set);
            else if (setKind == KIND_UP)
                view.touchesEnded(set);
            else
                view.touchesCancelled(set);
        }
        // Ended touches give their objects back only once the view has seen
        // them end.
        for (int i = 0; i < endingCount; ++i)
            ending[i]->used = false;
        endingCount = 0;
        set = UiTouchSet();
        setKind = -1;
    };

    int first = firstEventOf(frame);
    int last = first;
    while (last < mEvents.getCount() && mEvents[last].frame == frame)
        ++last;
    mCursor = last;
    for (int i = first; i < last; ++i)
    {
        Event const& event = mEvents[i];
        if (event.kind > KIND_CANCEL)
        {
            // Touches gathered so far go out first, so the view gets them before the delegate
            // hears of an event that follows them in the script.
            flush();
            if (!delegate)
                continue;
            switch (event.kind)
            {
            case KIND_RESIGN: delegate->willResignActive(); break;
            case KIND_BACKGROUND: delegate->didEnterBackground(); break;
            case KIND_FOREGROUND: delegate->willEnterForeground(); break;
            case KIND_ACTIVE: delegate->didBecomeActive(); break;
            default: delegate->willTerminate(); break;
            }
            continue;
        }
        if (event.kind != setKind || set.getCount() == UiTouchSet::MAX_TOUCHES)
            flush();
        Live* live = findLive(event.id);
        bool inSet = false;
        for (int i = 0; live && i < set.getCount(); ++i)
            inSet = inSet || set.get(i) == &live->touch;
        if (event.kind == KIND_DOWN)
        {
            // "up 1" then "down 1" in one frame does not end here: the change of kind flushes the
            // up, which frees the id for a new touch.
            if (live)
            {
                log("touch already down, line ", event.line);
                continue;
            }
            live = takeLive(event.id);
            if (!live)
            {
                log("too many touches down, line ", event.line);
                continue;
            }
        }
        else if (!live || inSet)
        {
            // A touch once per set: a second event of it waits for a set of
            // its own.
            if (live)
            {
                // Two moves of one touch thus become two calls. The id is looked up again because
                // the flush may have freed it: after "up 1", a second "up 1" finds nothing and is
                // logged.
                flush();
                live = findLive(event.id);
            }
            if (!live)
            {
                log("touch not down, line ", event.line);
                continue;
            }
        }
        // The set refers to the touch object itself, so the location may change only after the
        // flushes above; earlier, it would overwrite the position of an event not yet delivered.
        live->touch.setLocation(event.x, event.y);
        set.add(&live->touch);
        setKind = event.kind;
        if (event.kind == KIND_UP || event.kind == KIND_CANCEL)
            ending[endingCount++] = live;
    }
    flush();
}
