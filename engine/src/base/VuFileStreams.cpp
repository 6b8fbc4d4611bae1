#include "base/VuFile.h"
#include "base/VuFileInputStream.h"
#include "base/VuFileOutputStream.h"
#include "base/VuPath.h"

#include <unistd.h>

namespace
{
// Moves all size bytes through fread or fwrite, in as many calls as the C
// library needs; false as soon as one call moves nothing.
template <typename Byte, typename Transfer>
bool transferAll(Byte* data, unsigned long size, FILE* file, Transfer transfer)
{
    unsigned long done = 0;
    while (done < size)
    {
        size_t moved = transfer(data + done, 1, size - done, file);
        if (moved == 0)
            return false;
        done += moved;
    }
    return true;
}
} // namespace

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
    return mFile && transferAll(buffer, size, mFile, fread);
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
    return mFile && transferAll(data, size, mFile, fwrite);
}

bool VuPath::exists(VuString const& path)
{
    return access(path.getCString(), F_OK) == 0;
}
