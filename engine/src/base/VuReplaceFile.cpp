#include "base/VuReplaceFile.h"

#include "base/VuString.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

static long writeToDescriptor(int fd, void const* data, unsigned long size)
{
    return long(::write(fd, data, size));
}

static bool writeAll(int fd, char const* bytes, unsigned long size, VuWriteFunction write)
{
    unsigned long done = 0;
    while (done < size)
    {
        long w = write(fd, bytes + done, size - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w == 0)
            errno = EIO; // nothing taken, and no reason given
        if (w <= 0)
            return false;
        done += (unsigned long)w;
    }
    return true;
}

// The folder holding path: "." for a bare name, "/" for a file at the root.
static VuString folderOf(char const* path)
{
    char const* slash = strrchr(path, '/');
    if (!slash)
        return VuString(".");
    if (slash == path)
        return VuString("/");
    return VuString(path).substring(0, int(slash - path));
}

// Where the new bytes wait until they replace the file.
static VuString temporaryOf(char const* path)
{
    return VuString(path) + ".tmp";
}

bool VuReplaceFile(char const* path, void const* data, unsigned long size, VuWriteFunction write)
{
    if (!path || !path[0])
    {
        errno = EINVAL;
        return false;
    }
    VuString temp = temporaryOf(path);
    int fd = ::open(temp.getCString(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, static_cast<char const*>(data), size, write ? write : writeToDescriptor);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.getCString(), path) == 0;
    if (!ok)
    {
        // The caller is told why the replacement failed, not how the
        // clean-up went.
        int why = errno;
        ::unlink(temp.getCString());
        errno = why;
        return false;
    }

    // Make the rename itself durable.
    int dir = ::open(folderOf(path).getCString(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void VuRemoveReplaceLeftover(char const* path)
{
    if (path && path[0])
        ::unlink(temporaryOf(path).getCString());
}
