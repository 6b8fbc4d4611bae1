#pragma once

// A sink for log text. Each call prints one whole line.
class VuDebugStream
{
public:
    virtual ~VuDebugStream() {}
    virtual void print(char const* text) = 0;
};
