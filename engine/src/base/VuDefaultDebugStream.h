#pragma once

#include "base/VuDebugStream.h"

// Prints to standard output, one printf per line, so lines from several
// threads interleave only whole.
class VuDefaultDebugStream : public VuDebugStream
{
public:
    void print(char const* text) override;
};
