#include "base/VuFile.h"
#include "base/VuFileInputStream.h"
#include "base/VuFileOutputStream.h"
#include "base/VuPath.h"

#include <unistd.h>

VuFileInputStream::VuFileInputStream() : VuInputStream(VU_LITTLE_ENDIAN), mFile(nullptr) {}

VuFileInputStream::VuFileInputStream(char const* path) : VuFileInputStream()
{
    open(path);
}

VuFileInputStream::~VuFileInputStream()
{
    close();
}

bool VuFileInputStream::open(char const* path)
{
    if (mFile || !path)
        return false;
    mPath = path;
    mFile = fopen(path, "rb");
    resetInputStream();
    if (!mFile)
        mPath = "";
    return mFile != nullptr;
}

void VuFileInputStream::close()
{
    if (!mFile)
        return;
    fclose(mFile);
    mFile = nullptr;
    mPath = "";
}

int VuFileInputStream::getSize()
{
    VuFile file(mPath.getCString(), VuFile::READ);
    return int(file.getSize());
}

bool VuFileInputStream::hasMoreData()
{
    return mFile && !feof(mFile);
}

bool VuFileInputStream::readInternal(char* buffer, unsigned long size)
{
    if (!mFile)
        return false;
    unsigned long done = 0;
    while (done < size)
    {
        size_t got = fread(buffer + done, 1, size - done, mFile);
        if (got == 0)
            return false;
        done += got;
    }
    return true;
}

VuFileOutputStream::VuFileOutputStream() : VuOutputStream(VU_LITTLE_ENDIAN), mFile(nullptr) {}

VuFileOutputStream::VuFileOutputStream(char const* path) : VuFileOutputStream()
{
    open(path);
}

bool VuFileOutputStream::open(char const* path)
{
    if (mFile || !path)
        return false;
    mFile = fopen(path, "wb");
    if (!mFile)
        return false;
    mPath = path;
    resetOutputStream();
    return true;
}

VuFileOutputStream::~VuFileOutputStream()
{
    close();
}

bool VuFileOutputStream::close()
{
    if (!mFile)
        return true;
    flush();
    bool ok = fclose(mFile) == 0;
    mFile = nullptr;
    mPath = "";
    return ok;
}

bool VuFileOutputStream::writeInternal(char const* data, unsigned long size)
{
    if (!mFile)
        return false;
    unsigned long done = 0;
    while (done < size)
    {
        size_t put = fwrite(data + done, 1, size - done, mFile);
        if (put == 0)
            return false;
        done += put;
    }
    return true;
}

bool VuPath::exists(VuString const& path)
{
    return access(path.getCString(), F_OK) == 0;
}
