#pragma once

#include "fuzz/FuzzScratchFile.h"
#include "support/TestDevice.h"

namespace fuzz
{
// A device whose data folder holds one file, the fuzzer's input, under its
// data-relative name; every other file is missing, so that images fall back
// at once and the time goes to the reader under test.
class DataFileDevice : public support::TestDevice
{
public:
    explicit DataFileDevice(char const* dataName) : mFile(dataName) { root = mFile.folder(); }
    void write(uint8_t const* data, size_t size) const { mFile.write(data, size); }

private:
    ScratchFile mFile;
};
} // namespace fuzz
