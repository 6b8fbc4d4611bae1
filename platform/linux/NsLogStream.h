#pragma once

#include "base/VuDebugStream.h"

// The platform's log (the shell's NSLog, standard error on Linux) as an
// engine stream: each line printed goes to Foundation::log. The shell points
// the engine's error channel at it, so that what the player must hear is not
// lost among the print stream's lines.
class NsLogStream : public VuDebugStream
{
public:
    void print(char const* text) override;
};
