#pragma once

// The broken files a damaged installation or an unpacked level may hold in
// place of a data file, made cheaply: a huge file is sparse, never written.
// With the watches that tell whether reading one blocked or took memory.

#include "base/VuDebug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace support
{
enum class Broken
{
    MISSING, // nothing there
    PIPE,    // a named pipe no one writes to
    FOLDER,  // a folder of that name
    HUGE,    // a sparse file of the given size
    GARBAGE, // bytes of no format
};

inline char const* brokenName(Broken kind)
{
    switch (kind)
    {
    case Broken::MISSING: return "missing";
    case Broken::PIPE: return "pipe";
    case Broken::FOLDER: return "folder";
    case Broken::HUGE: return "huge";
    case Broken::GARBAGE: return "garbage";
    }
    return "?";
}

// What reaches the error stream, where the player's messages go, while it
// lives; the print stream is left as it was.
class ErrorCapture : public VuDebugStream
{
public:
    ErrorCapture() : mPrevious(VuDebug::getErrorStream()) { VuDebug::setErrorStream(this); }
    ~ErrorCapture() override { VuDebug::setErrorStream(mPrevious); }
    void print(char const* text) override { mText += text; }
    std::string const& text() const { return mText; }

private:
    VuDebugStream* mPrevious;
    std::string mText;
};

// Puts a broken file of that kind at path, replacing what was there; the
// folders above it must exist. hugeBytes is the size of a HUGE one.
inline bool makeBroken(std::string const& path, Broken kind, long long hugeBytes = 1LL << 30)
{
    unlink(path.c_str());
    rmdir(path.c_str());
    switch (kind)
    {
    case Broken::MISSING: return access(path.c_str(), F_OK) != 0;
    case Broken::PIPE: return mkfifo(path.c_str(), 0644) == 0;
    case Broken::FOLDER: return mkdir(path.c_str(), 0755) == 0;
    case Broken::HUGE:
    {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool ok = fd >= 0 && ftruncate(fd, hugeBytes) == 0;
        if (fd >= 0)
            close(fd);
        return ok;
    }
    case Broken::GARBAGE:
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 4096; ++i)
            out.put(char((i * 7919) & 0xff));
        return out.good();
    }
    }
    return false;
}

// Keeps a truncated copy of a good file: its first bytes alone.
inline bool truncateFile(std::string const& path, long long bytes)
{
    return truncate(path.c_str(), bytes) == 0;
}

// Watches named pipes while the code under test runs: if it is still at
// work after the given seconds, it is taken to be blocked on one, and each
// pipe is opened for writing and closed again, which lets a reader blocked
// on it go on to an empty read. A reader that never blocks never notices.
class PipeWatch
{
public:
    explicit PipeWatch(std::vector<std::string> pipes, double seconds = 10.0)
        : mPipes(std::move(pipes)), mReleased(false), mStop(false)
    {
        mThread = std::thread([this, seconds] { watch(seconds); });
    }
    ~PipeWatch() { stop(); }

    // Ends the watch; true when something was blocked on a pipe.
    bool stop()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStop = true;
        }
        mWake.notify_all();
        if (mThread.joinable())
            mThread.join();
        return mReleased;
    }

private:
    void watch(double seconds)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (mWake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return mStop; }))
            return;
        while (!mStop)
        {
            for (std::string const& pipe : mPipes)
            {
                // Only a pipe can hold a reader: a slow read of a file is
                // no block.
                struct stat info;
                if (stat(pipe.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode))
                    continue;
                int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                {
                    mReleased = true;
                    close(fd);
                }
            }
            mWake.wait_for(lock, std::chrono::milliseconds(20), [this] { return mStop; });
        }
    }

    std::vector<std::string> mPipes;
    std::atomic<bool> mReleased;
    bool mStop;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::thread mThread;
};

// How much the process's resident size rose above where it stood when the
// watch began: the kernel's high-water mark is set back to the present
// size, so a block taken and given back during the watch still shows.
class ResidentWatch
{
public:
    ResidentWatch()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        mStart = field("VmRSS:");
    }
    long growthKilobytes() const { return field("VmHWM:") - mStart; }

private:
    static long field(char const* name)
    {
        std::ifstream in("/proc/self/status");
        std::string key;
        long value = 0;
        while (in >> key)
        {
            if (key == name)
            {
                in >> value;
                return value;
            }
            in.ignore(1 << 20, '\n');
        }
        return 0;
    }
    long mStart;
};
} // namespace support
