#pragma once

#include "base/VuFileLimits.h"
#include "base/VuInputStream.h"
#include "base/VuString.h"

#include <cstdio>

// Reads a file through stdio. Every data file the game loads comes through
// here, and only a regular file of at most maxBytes opens: a pipe or a
// device is refused without waiting on it, and a file too large for its
// kind before anything is read. getRefusal says why an open failed, for the
// caller's line naming the file.
class VuFileInputStream : public VuInputStream
{
public:
    VuFileInputStream();
    explicit VuFileInputStream(char const* path, long long maxBytes = VuFileLimits::ANY);
    ~VuFileInputStream() override;

    VuFileInputStream(VuFileInputStream const&) = delete;
    VuFileInputStream& operator=(VuFileInputStream const&) = delete;

    bool open(char const* path, long long maxBytes = VuFileLimits::ANY);
    bool openLeanAndMean(char const* path, long long maxBytes = VuFileLimits::ANY) { return open(path, maxBytes); }
    bool isOpen() const { return mFile != nullptr; }
    void close();
    // Size of the opened file, whatever the read position; never above the
    // bound it was opened with.
    int getSize() const { return mFile ? int(mSize) : 0; }
    // Why the last open failed ("missing", "not a regular file", "larger
    // than the N bytes allowed", the system's reason); "" after a success.
    char const* getRefusal() const { return mRefusal.getCString(); }
    // The refusal as " (why)" for a line that already says the file could
    // not be found; "" when it is simply missing.
    VuString getRefusalNote() const;
    VuString const& getPath() const { return mPath; }
    char const* getName() const override { return mPath.getCString(); }

    bool hasMoreData() override;
    bool readInternal(char* buffer, unsigned long size) override;

private:
    FILE* mFile;
    VuString mPath;
    long long mSize;
    VuString mRefusal;
};
