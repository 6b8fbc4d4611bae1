#pragma once

#include "base/VuString.h"

#include <cstddef>

// What a script writes into the game's log, through its print, its errors
// and what the natives refuse it, has a budget of bytes from one load to the
// next. The line that no longer fits is replaced by one saying that the rest
// of the script's output is suppressed, and nothing more of it is written.
// Each line is cut to LINE bytes: a script's error or print may be megabytes
// long, and a log line that size reads as nothing but takes the budget whole.
// Lines about a file the game cannot use go to the error stream, where every
// such line goes, but still draw on the same budget: a script looping over
// bad names must not flood either stream.
class VuScriptLog
{
public:
    enum
    {
        BUDGET = 32 << 10,
        // The most of one line that is written, its end marked as cut.
        LINE = 512
    };

    VuScriptLog() : mLeft(BUDGET), mSuppressed(false) {}

    // A fresh budget; name is how the suppressed line names the script.
    void reset(VuString const& name);
    void setName(VuString const& name) { mName = name; }

    // One line of length bytes, without its "\n", onto the print stream, or
    // the error stream when toError (the print stream when there is none),
    // cut to LINE bytes. The suppressed line goes to the stream of the line
    // it replaces.
    void write(char const* line, size_t length, bool toError = false);
    void write(VuString const& line) { write(line.getCString(), size_t(line.getLength())); }
    void writeError(VuString const& line) { write(line.getCString(), size_t(line.getLength()), true); }

private:
    VuString mName;
    size_t mLeft;
    bool mSuppressed;
};
