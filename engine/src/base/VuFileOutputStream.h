#pragma once

#include "base/VuOutputStream.h"
#include "base/VuString.h"

#include <cstdio>

// Writes a file through stdio, creating or truncating it on construction.
// The data reach the file when the stream is closed (or destroyed).
class VuFileOutputStream : public VuOutputStream
{
public:
    VuFileOutputStream();
    explicit VuFileOutputStream(char const* path);
    ~VuFileOutputStream() override;

    VuFileOutputStream(VuFileOutputStream const&) = delete;
    VuFileOutputStream& operator=(VuFileOutputStream const&) = delete;

    // Opens a closed stream on path as the constructor does; false when the
    // stream is already open or the file cannot be created.
    bool open(char const* path);
    bool isOpen() const { return mFile != nullptr; }
    // Pushes stdio's buffer to the file and closes it; false when any of the
    // data could not be written.
    bool close();
    VuString const& getPath() const { return mPath; }

    bool writeInternal(char const* data, unsigned long size) override;

private:
    FILE* mFile;
    VuString mPath;
};
