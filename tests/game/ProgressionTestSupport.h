#pragma once

// The progress tests' folder and the file's form: a scratch home folder, the
// scrambling as the game does it, and what the folder holds beside the file.

#include "game/GameTestSupport.h"
#include "game/Progression.h"
#include "game/resources/Snd.h"

#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace progressiontest
{
    inline std::vector<unsigned char> scrambled(std::string const& text)
    {
        std::vector<unsigned char> bytes(text.begin(), text.end());
        int n = int(bytes.size());
        for (int i = 0; i < n; ++i)
            bytes[i] = (unsigned char)((bytes[i] + n % 256 + (unsigned char)Progression::PROGRESS_KEY[i % 14]) & 255);
        return bytes;
    }

    class ProgressionFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gDevice = &mDevice;
            gSnd = &mSnd;
        }
        void TearDown() override { Progression::sWriteFunction = mWrite; }

        std::string file() const { return mDir.file("dribbo-data.bin"); }
        bool fileExists() const { return access(file().c_str(), F_OK) == 0; }
        void removeFile() const { unlink(file().c_str()); }
        std::vector<unsigned char> fileBytes() const { return mDir.read("dribbo-data.bin"); }

        // Every name in the home folder but the progress file and its lock:
        // temporary files that saves left, damaged files set aside.
        std::vector<std::string> othersInFolder() const
        {
            std::vector<std::string> names;
            DIR* dir = opendir(mDir.path().c_str());
            while (dirent* entry = dir ? readdir(dir) : nullptr)
            {
                std::string name = entry->d_name;
                if (name != "." && name != ".." && name != "dribbo-data.bin" && name != "dribbo-data.bin.lock")
                    names.push_back(name);
            }
            if (dir)
                closedir(dir);
            return names;
        }

        void makeExample(Progression& p)
        {
            p.score[0][0] = 5;
            p.particles[0][0] = 2875;
            p.score[0][1] = 3;
            p.particles[0][1] = 4100;
            p.level = 1;
            mSnd.enableMusic(false);
        }

        gametest::GlobalsGuard mGuard;
        gametest::ScratchDir mDir;
        gametest::FolderDevice mDevice{mDir.path(), mDir.path()};
        Snd mSnd; // not initialised: only its music option is used
        Progression::WriteFunction mWrite = Progression::sWriteFunction;
    };
} // namespace progressiontest
