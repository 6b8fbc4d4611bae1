#pragma once

#include "base/VuString.h"

#include <cstddef>

// What a script writes into the game's log, through its print, its errors
// and what the natives refuse it, has a budget of bytes from one load to the
// next. The line that no longer fits is replaced by one saying that the rest
// of the script's output is suppressed, and nothing more of it is written.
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

    // One line of length bytes, without its "\n", onto the print stream.
    void write(char const* line, size_t length);
    void write(VuString const& line) { write(line.getCString(), size_t(line.getLength())); }

private:
    VuString mName;
    size_t mLeft;
    bool mSuppressed;
};
