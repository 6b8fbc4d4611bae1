#pragma once

#include "base/VuString.h"

#include <cstddef>

// What a script writes into the game's log, through its print, its errors
// and what the natives refuse it, has a budget of bytes from one load to the
// next. The line that no longer fits is replaced by one saying that the rest
// of the script's output is suppressed, and nothing more of it is written.
// Lines about a file the game cannot use go to the error stream, where every
// such line goes, but still draw on the same budget: a script looping over
// bad names must not flood either stream.
class VuScriptLog
{
public:
    enum
    {
        BUDGET = 32 << 10
    };

    VuScriptLog() : mLeft(BUDGET), mSuppressed(false) {}

    // A fresh budget; name is how the suppressed line names the script.
    void reset(VuString const& name);
    void setName(VuString const& name) { mName = name; }

    // One line of length bytes, without its "\n", onto the print stream, or
    // the error stream when toError. The suppressed line goes to the stream
    // of the line it replaces.
    void write(char const* line, size_t length, bool toError = false);
    void write(VuString const& line) { write(line.getCString(), size_t(line.getLength())); }
    void writeError(VuString const& line) { write(line.getCString(), size_t(line.getLength()), true); }

private:
    VuString mName;
    size_t mLeft;
    bool mSuppressed;
};
