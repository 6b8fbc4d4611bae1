#include "base/VuMoveWithoutReplacing.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Answers of link for a file system or a file that cannot have a second
// name, as opposed to a name that is taken or a path that is wrong.
static bool linksRefused(int error)
{
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

bool VuMoveWithoutReplacing(char const* from, char const* to)
{
    if (!from || !from[0] || !to || !to[0])
    {
        errno = ENOENT;
        return false;
    }
    // Flags 0: a symbolic link at from is itself given the new name, as
    // rename would, not the file it points to.
    if (::linkat(AT_FDCWD, from, AT_FDCWD, to, 0) == 0)
    {
        if (::unlink(from) == 0)
            return true;
        // Both names lead to the file now; take the new one back.
        int error = errno;
        ::unlink(to);
        errno = error;
        return false;
    }
    if (!linksRefused(errno))
        return false;
    struct stat st;
    if (::lstat(to, &st) == 0)
    {
        errno = EEXIST;
        return false;
    }
    return ::rename(from, to) == 0;
}
