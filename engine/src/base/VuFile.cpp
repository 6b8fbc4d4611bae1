/*
 * Wraps one POSIX descriptor, which the methods share and which is -1 while closed. Reads and
 * writes return the system's count, which may be less than asked for, or -1 on failure or when
 * closed.
 */
#include "base/VuFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

VuFile::VuFile() : mDescriptor(-1), mMode(READ) {}

VuFile::VuFile(char const* path, Mode mode) : VuFile()
{
    open(path, mode);
}

VuFile::~VuFile()
{
    // In a destructor this runs VuFile's own close, not a subclass's override.
    close();
}

bool VuFile::open(char const* path, Mode mode)
{
    // An object that is already open keeps its present file.
    if (isOpen() || !path)
        return false;
    if (mode == READ)
        mDescriptor = ::open(path, O_RDONLY);
    else
        mDescriptor = ::open(path, O_RDWR | O_CREAT, 0666);
    if (mDescriptor < 0)
        mDescriptor = -1;
    mMode = mode;
    return isOpen();
}

void VuFile::close()
{
    if (isOpen())
        ::close(mDescriptor);
    mDescriptor = -1;
}

long long VuFile::getSize()
{
    struct stat info;
    // Zero also stands for a closed file or a failed query, not just an empty file.
    if (!isOpen() || fstat(mDescriptor, &info) != 0)
        return 0;
    return info.st_size;
}

void VuFile::truncate()
{
    if (isOpen() && ftruncate(mDescriptor, 0) != 0)
        return;
}

// Sets the exact length: added bytes read as zero, and a smaller size cuts the file.
void VuFile::grow(long long size)
{
    if (isOpen() && ftruncate(mDescriptor, size) != 0)
        return;
}

long VuFile::read(void* buffer, unsigned long size)
{
    return isOpen() ? long(::read(mDescriptor, buffer, size)) : -1;
}

long VuFile::write(void const* data, unsigned long size)
{
    return isOpen() ? long(::write(mDescriptor, data, size)) : -1;
}

// Leaves the position used by the unpositioned calls where it was.
long VuFile::read(long long offset, void* buffer, unsigned long size)
{
    return isOpen() ? long(::pread(mDescriptor, buffer, size, offset)) : -1;
}

long VuFile::write(long long offset, void const* data, unsigned long size)
{
    return isOpen() ? long(::pwrite(mDescriptor, data, size, offset)) : -1;
}
