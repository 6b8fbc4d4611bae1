#include "base/VuFileInputStream.h"
#include "base/VuFileOutputStream.h"
#include "base/VuPath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

VuFileInputStream::VuFileInputStream() : VuInputStream(VU_LITTLE_ENDIAN), mFile(nullptr), mSize(0) {}

VuFileInputStream::VuFileInputStream(char const* path, long long maxBytes) : VuFileInputStream()
{
    open(path, maxBytes);
}

VuFileInputStream::~VuFileInputStream()
{
    close();
}

bool VuFileInputStream::open(char const* path, long long maxBytes)
{
    if (mFile || !path)
        return false;
    resetInputStream();
    mSize = 0;
    // getSize counts in an int.
    if (maxBytes > 0x7fffffff)
        maxBytes = 0x7fffffff;
    // Opening a FIFO for reading waits for a writer, and reading a device
    // may never end: the open must not block, and only a regular file is
    // read. The flag comes off once the file is known to be one.
    int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
    {
        mRefusal = errno == ENOENT ? VuString("missing") : VuString(strerror(errno));
        return false;
    }
    struct stat info;
    if (fstat(descriptor, &info) != 0)
        mRefusal = strerror(errno);
    else if (!S_ISREG(info.st_mode))
        mRefusal = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file";
    else if (info.st_size > maxBytes)
        mRefusal = VuString("larger than the ") + int(maxBytes) + " bytes allowed";
    else
    {
        int flags = fcntl(descriptor, F_GETFL);
        if (flags != -1 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != -1)
            mFile = fdopen(descriptor, "rb");
        if (!mFile)
            mRefusal = strerror(errno);
    }
    if (!mFile)
    {
        ::close(descriptor);
        return false;
    }
    mRefusal = "";
    mPath = path;
    mSize = info.st_size;
    return true;
}

VuString VuFileInputStream::getRefusalNote() const
{
    if (mRefusal.getLength() == 0 || strcmp(mRefusal.getCString(), "missing") == 0)
        return VuString("");
    return VuString(" (") + mRefusal + ")";
}

void VuFileInputStream::close()
{
    if (!mFile)
        return;
    fclose(mFile);
    mFile = nullptr;
    mPath = "";
    mSize = 0;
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
