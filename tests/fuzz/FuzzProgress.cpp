#include "fuzz/FuzzSupport.h"
#include "game/Device.h"
#include "game/Globals.h"
#include "game/Progression.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
class ScratchDevice : public Device
{
public:
    ScratchDevice()
    {
        // Saving syncs the file to the disk: in memory that costs nothing.
        char folder[] = "/dev/shm/dribbo-fuzz-progress-XXXXXX";
        if (mkdtemp(folder))
            mHome = folder;
    }
    ~ScratchDevice() override
    {
        if (mHome.empty())
            return;
        unlink((mHome + Progression::FILE_NAME).c_str());
        dropSetAside();
        rmdir(mHome.c_str());
    }
    VuString getHomeDir() override { return VuString(mHome.c_str()); }
    // A file the game cannot read is set aside beside itself: each input
    // starts without the last one's copy, so that every load may set aside.
    void dropSetAside() const
    {
        unlink((mHome + Progression::FILE_NAME + Progression::DAMAGED_SUFFIX).c_str());
    }
    std::string mHome;
};
} // namespace

// The input is the document; it is scrambled as the game stores it, so that
// the fuzzer's changes reach the XML rather than the scrambling.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    static ScratchDevice sDevice;
    gDevice = &sDevice;

    std::vector<unsigned char> bytes(data, data + size);
    Progression::scramble(bytes.data(), int(bytes.size()));
    std::string path = sDevice.mHome + Progression::FILE_NAME;
    if (FILE* f = fopen(path.c_str(), "wb"))
    {
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }

    Progression progression;
    progression.load();
    sDevice.dropSetAside();
    for (int w = 0; w < Progression::WORLD_COUNT; w++)
    {
        progression.getWorldScore(w);
        for (int l = 0; l < Progression::LEVEL_COUNT; l++)
            progression.isLevelAvailable(w, l);
    }
    // A loaded record saved and loaded again must come back the same.
    progression.save();
    Progression again;
    again.load();
    sDevice.dropSetAside();
    for (int w = 0; w < Progression::WORLD_COUNT; w++)
    {
        for (int l = 0; l < Progression::LEVEL_COUNT; l++)
        {
            if (again.score[w][l] != progression.score[w][l] || again.particles[w][l] != progression.particles[w][l])
                abort();
        }
    }
    return 0;
}
