#pragma once

#include "base/VuInputStream.h"
#include "base/VuString.h"

#include <cstdio>

// Reads a file through stdio. Every data file the game loads comes through here.
class VuFileInputStream : public VuInputStream
{
public:
    VuFileInputStream();
    explicit VuFileInputStream(char const* path);
    ~VuFileInputStream() override;

    VuFileInputStream(VuFileInputStream const&) = delete;
    VuFileInputStream& operator=(VuFileInputStream const&) = delete;

    bool open(char const* path);
    bool openLeanAndMean(char const* path) { return open(path); }
    bool isOpen() const { return mFile != nullptr; }
    void close();
    // Size of the file at the opened path, whatever the read position.
    int getSize();
    VuString const& getPath() const { return mPath; }
    char const* getName() const override { return mPath.getCString(); }

    bool hasMoreData() override;
    bool readInternal(char* buffer, unsigned long size) override;

private:
    FILE* mFile;
    VuString mPath;
};
