#pragma once

// What every fuzz target shares: a memory stream over the input and a print
// stream that swallows the loaders' complaints, which the fuzzer would
// otherwise print by the million.

#include "base/VuDebug.h"
#include "base/VuDebugStream.h"
#include "base/VuMemoryStream.h"

#include <cstddef>
#include <cstdint>

namespace fuzz
{
class QuietStream : public VuDebugStream
{
public:
    void print(char const*) override {}
};

inline void quiet()
{
    static QuietStream sQuiet;
    VuDebug::setPrintStream(&sQuiet);
}

// The input as a stream the loaders read, as a file stream would deliver it.
struct InputStream
{
    VuMemoryStream<4096> stream;
    InputStream(uint8_t const* data, size_t size) { stream.writeBuffer(data, (unsigned long)size); }
};
} // namespace fuzz
