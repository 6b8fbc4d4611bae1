#pragma once

// Helpers shared by the game tests: a scratch folder that a device maps data
// names into, a print stream that collects the log, and a guard that puts
// every game global back as it was (the guard lives with the other shared
// test support).

#include "base/VuDebug.h"
#include "base/VuDebugStream.h"
#include "game/Device.h"
#include "game/Globals.h"
#include "support/GlobalsGuard.h"
#include "support/TestDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace gametest
{
    // A fresh folder under /tmp, removed again at destruction.
    class ScratchDir
    {
    public:
        ScratchDir()
        {
            char pattern[] = "/tmp/dribbo-game-XXXXXX";
            if (mkdtemp(pattern))
                mPath = pattern;
        }
        ~ScratchDir()
        {
            if (!mPath.empty())
            {
                std::string command = "rm -rf '" + mPath + "'";
                if (system(command.c_str()) != 0)
                    ADD_FAILURE() << "could not remove " << mPath;
            }
        }
        std::string const& path() const { return mPath; }
        std::string file(std::string const& name) const { return mPath + "/" + name; }

        // Writes bytes to name (a relative path whose folders are made first).
        std::string write(std::string const& name, std::vector<unsigned char> const& bytes) const
        {
            std::string full = file(name);
            std::string dir = full.substr(0, full.rfind('/'));
            std::string command = "mkdir -p '" + dir + "'";
            if (system(command.c_str()) != 0)
                ADD_FAILURE() << "could not make " << dir;
            FILE* f = fopen(full.c_str(), "wb");
            if (!f)
            {
                ADD_FAILURE() << "could not write " << full;
                return full;
            }
            if (!bytes.empty())
                fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
            return full;
        }
        std::string write(std::string const& name, std::string const& text) const
        {
            return write(name, std::vector<unsigned char>(text.begin(), text.end()));
        }

        std::vector<unsigned char> read(std::string const& name) const
        {
            std::vector<unsigned char> bytes;
            FILE* f = fopen(file(name).c_str(), "rb");
            if (!f)
                return bytes;
            int c;
            while ((c = fgetc(f)) != EOF)
                bytes.push_back((unsigned char)c);
            fclose(f);
            return bytes;
        }

    private:
        std::string mPath;
    };

    // A device whose data folder and home folder are given folders.
    using FolderDevice = support::TestDevice;

    // Collects every printed line while it lives.
    class LogCapture : public VuDebugStream
    {
    public:
        LogCapture() : mPrevious(VuDebug::getPrintStream()) { VuDebug::setPrintStream(this); }
        ~LogCapture() override { VuDebug::setPrintStream(mPrevious); }
        void print(char const* text) override { mLines.push_back(text); }
        std::string all() const
        {
            std::string s;
            for (std::string const& line : mLines)
                s += line;
            return s;
        }
        std::vector<std::string> mLines;

    private:
        VuDebugStream* mPrevious;
    };

    using support::GlobalsGuard;
} // namespace gametest
