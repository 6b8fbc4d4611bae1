#include "base/VuReplaceFile.h"

#include "base/VuString.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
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

// Where the new bytes of a replacement of path wait until they replace the
// file: the name of a temporary file, the process id and a count after it.
static char const* const sTemporaryMark = ".tmp";

static std::atomic<unsigned> sReplacements(0);

// Makes a new temporary file for path, of this replacement alone: a name
// that a dead process of the same id left behind is passed over.
static int makeTemporary(char const* path, VuString& temp)
{
    enum
    {
        NAMES_TRIED = 100
    };
    for (int tried = 0; tried < NAMES_TRIED; ++tried)
    {
        temp = VuString(path) + sTemporaryMark + "." + int(getpid()) + "." + int(sReplacements++ & 0x7fffffff);
        int fd = ::open(temp.getCString(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool VuReplaceFile(char const* path, void const* data, unsigned long size, VuWriteFunction write)
{
    if (!path || !path[0])
    {
        errno = EINVAL;
        return false;
    }
    VuString temp;
    int fd = makeTemporary(path, temp);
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

// True for what follows a file's name in its temporary files' names: "",
// as earlier versions named theirs, or "." digits "." digits.
static bool isTemporaryTail(char const* tail)
{
    if (!tail[0])
        return true;
    for (int part = 0; part < 2; ++part)
    {
        if (*tail++ != '.' || !isdigit((unsigned char)*tail))
            return false;
        while (isdigit((unsigned char)*tail))
            tail++;
    }
    return !tail[0];
}

void VuRemoveReplaceLeftovers(char const* path)
{
    if (!path || !path[0])
        return;
    VuString folder = folderOf(path);
    char const* slash = strrchr(path, '/');
    VuString prefix = VuString(slash ? slash + 1 : path) + sTemporaryMark;
    DIR* dir = ::opendir(folder.getCString());
    if (!dir)
        return;
    while (struct dirent* entry = ::readdir(dir))
    {
        char const* name = entry->d_name;
        if (strncmp(name, prefix.getCString(), size_t(prefix.getLength())) == 0 &&
            isTemporaryTail(name + prefix.getLength()))
            ::unlink((folder + "/" + name).getCString());
    }
    ::closedir(dir);
}
