#pragma once

#include "fuzz/FuzzScratchFile.h"
#include "game/Device.h"

#include <cstring>

namespace fuzz
{
// A device whose data folder holds one file, the fuzzer's input, under its
// data-relative name; every other file is missing, so that images fall back
// at once and the time goes to the reader under test.
class DataFileDevice : public Device
{
public:
    DataFileDevice(char const* dataName, char const* fileName) : mDataName(dataName), mFile(fileName) {}
    VuString getPath(VuString const& name) override
    {
        if (strcmp(name.getCString(), mDataName) == 0)
            return VuString(mFile.path().c_str());
        return VuString("/nonexistent-dribbo-data/") + name;
    }
    void write(uint8_t const* data, size_t size) const { mFile.write(data, size); }

private:
    char const* mDataName;
    ScratchFile mFile;
};
} // namespace fuzz
