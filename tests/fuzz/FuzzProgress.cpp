#include "fuzz/FuzzScratchFile.h"
#include "fuzz/FuzzSupport.h"
#include "game/Globals.h"
#include "game/Progression.h"
#include "support/TestDevice.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace
{
// The progress file in a home folder in memory: saving syncs the file to the
// disk, which costs nothing there.
class ScratchHomeDevice : public support::TestDevice
{
public:
    ScratchHomeDevice() : mFile(Progression::FILE_NAME + 1) { home = mFile.folder(); }
    ~ScratchHomeDevice() override { dropSetAside(); }
    void write(uint8_t const* data, size_t size) const { mFile.write(data, size); }
    // A file the game cannot read is set aside beside itself: each input
    // starts without the last one's copy, so that every load may set aside.
    void dropSetAside() const { unlink((mFile.path() + Progression::DAMAGED_SUFFIX).c_str()); }

private:
    fuzz::ScratchFile mFile;
};
} // namespace

// The input is the document; it is scrambled as the game stores it, so that
// the fuzzer's changes reach the XML rather than the scrambling.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    static ScratchHomeDevice sDevice;
    gDevice = &sDevice;

    std::vector<unsigned char> bytes(data, data + size);
    Progression::scramble(bytes.data(), int(bytes.size()));
    sDevice.write(bytes.data(), bytes.size());

    Progression progression;
    progression.load();
    sDevice.dropSetAside();
    for (int w = 0; w < WORLD_COUNT; w++)
    {
        progression.getWorldScore(w);
        for (int l = 0; l < LEVELS_PER_WORLD; l++)
            progression.isLevelAvailable(w, l);
    }
    // A loaded record saved and loaded again must come back the same.
    progression.save();
    Progression again;
    again.load();
    sDevice.dropSetAside();
    for (int w = 0; w < WORLD_COUNT; w++)
    {
        for (int l = 0; l < LEVELS_PER_WORLD; l++)
        {
            if (again.score[w][l] != progression.score[w][l] || again.particles[w][l] != progression.particles[w][l])
                abort();
        }
    }
    return 0;
}
