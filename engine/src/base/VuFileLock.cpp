#include "base/VuFileLock.h"

#include "base/VuString.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

char const* const VuFileLock::SUFFIX = ".lock";

// The whole of the lock file, written or not.
static bool lockWholeFile(int fd)
{
    struct flock whole;
    memset(&whole, 0, sizeof whole);
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    for (;;)
    {
        if (::fcntl(fd, F_SETLKW, &whole) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

VuFileLock::VuFileLock(char const* path) : mDescriptor(-1), mError(0)
{
    if (!path || !path[0])
    {
        mError = EINVAL;
        return;
    }
    VuString name = VuString(path) + SUFFIX;
    // Not blocking on the open: something other than a file may have taken
    // the name, and a FIFO would hold the open for good.
    int fd = ::open(name.getCString(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        mError = errno;
        return;
    }
    struct stat st;
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular && lockWholeFile(fd))
    {
        mDescriptor = fd;
        return;
    }
    mError = regular ? errno : EINVAL;
    ::close(fd);
}

VuFileLock::~VuFileLock()
{
    // Closing the descriptor lets the lock go.
    if (mDescriptor >= 0)
        ::close(mDescriptor);
}
