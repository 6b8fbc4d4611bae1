/*
 * Shared support for the platform tests: a fixture that resets process-wide platform state, and
 * helpers that capture the log, change environment variables and provide a scratch folder. The
 * environment and folder helpers undo their work in their destructors, so a test that returns
 * early still cleans up. The captured log is searched entry by entry.
 */
#pragma once

#include "base/VuDebugStream.h"

#include "platform/ios/IosDevice.h"
#include "platform/linux/Foundation.h"
#include "platform/linux/UiApplication.h"
#include "platform/linux/UiDevice.h"
#include "platform/linux/UiScreen.h"

#include <cstdlib>
#include <ftw.h>
#include <stdio.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace platformtest
{
// Collects the platform log's lines.
class LogCapture : public VuDebugStream
{
public:
    void print(char const* text) override { lines.push_back(text); }
    bool contains(char const* part) const
    {
        // Each print() call is one entry, so text split across two calls is not found.
        for (std::string const& line : lines)
        {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

// Remembers an environment variable and puts it back afterwards.
class EnvGuard
{
public:
    explicit EnvGuard(char const* name) : mName(name)
    {
        char const* value = getenv(name);
        // Kept apart from the value so that an unset variable is unset again, not left as an empty
        // string.
        mHad = value != nullptr;
        // Copied, because a later setenv() may invalidate the pointer from getenv().
        if (mHad)
            mValue = value;
    }
    ~EnvGuard()
    {
        if (mHad)
            setenv(mName.c_str(), mValue.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }
    void set(char const* value)
    {
        if (value)
            setenv(mName.c_str(), value, 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName;
    std::string mValue;
    bool mHad;
};

// A fresh folder of this process's own, removed with everything in it.
class TempDir
{
public:
    TempDir()
    {
        // A writable array, since mkdtemp() replaces the X's in place.
        char pattern[] = "/tmp/dribbo_platform_XXXXXX";
        char* made = mkdtemp(pattern);
        // Empty on failure: tests check it before use, and the destructor then removes nothing.
        path = made ? made : "";
    }
    ~TempDir()
    {
        if (!path.empty())
            nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    std::string path;

private:
    static int removeEntry(char const* entry, struct stat const*, int, struct FTW*)
    {
        ::remove(entry);
        // Zero keeps the walk going even when an entry could not be removed.
        return 0;
    }
};

// Every stand-in fact back to its default, before and after each test.
class PlatformTest : public ::testing::Test
{
protected:
    // A fixture that overrides this must call it, or its tests start with state left from outside.
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    static void resetAll()
    {
        Foundation::reset();
        UiDevice::reset();
        UiScreen::reset();
        UiApplication::setUrlMode(UiApplication::URL_LOG);
        IosDevice::forgetPhoneAnswer();
    }
};
} // namespace platformtest
