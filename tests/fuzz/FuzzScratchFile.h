#pragma once

// For targets whose code under test reads a file by name: the input is
// written to a file in memory-backed storage, so that the reader sees it as
// it would see a file on the disk.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz
{
class ScratchFile
{
public:
    explicit ScratchFile(char const* name)
    {
        char folder[] = "/dev/shm/dribbo-fuzz-XXXXXX";
        if (mkdtemp(folder))
        {
            mFolder = folder;
            mPath = mFolder + "/" + name;
        }
    }
    ~ScratchFile()
    {
        if (mFolder.empty())
            return;
        unlink(mPath.c_str());
        rmdir(mFolder.c_str());
    }
    ScratchFile(ScratchFile const&) = delete;
    ScratchFile& operator=(ScratchFile const&) = delete;

    void write(uint8_t const* data, size_t size) const
    {
        if (FILE* f = fopen(mPath.c_str(), "wb"))
        {
            fwrite(data, 1, size, f);
            fclose(f);
        }
    }
    std::string const& path() const { return mPath; }

private:
    std::string mFolder;
    std::string mPath;
};
} // namespace fuzz
