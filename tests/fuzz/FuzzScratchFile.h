#pragma once

// For targets whose code under test reads a file by name: the input is
// written to a file in memory-backed storage, so that the reader sees it as
// it would see a file on the disk.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fuzz
{
class ScratchFile
{
public:
    // The name may lead through folders ("data/worlds/1/world.xml"): they
    // are made inside a fresh scratch folder.
    explicit ScratchFile(char const* name)
    {
        char folder[] = "/dev/shm/dribbo-fuzz-XXXXXX";
        if (!mkdtemp(folder))
            return;
        mFolder = folder;
        std::string relative = name;
        for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1))
        {
            mMadeFolders.push_back(mFolder + "/" + relative.substr(0, slash));
            mkdir(mMadeFolders.back().c_str(), 0700);
        }
        mPath = mFolder + "/" + relative;
    }
    ~ScratchFile()
    {
        if (mFolder.empty())
            return;
        unlink(mPath.c_str());
        for (auto made = mMadeFolders.rbegin(); made != mMadeFolders.rend(); ++made)
            rmdir(made->c_str());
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
    // The scratch folder the name was made in.
    std::string const& folder() const { return mFolder; }

private:
    std::string mFolder;
    std::vector<std::string> mMadeFolders;
    std::string mPath;
};
} // namespace fuzz
