#pragma once

// One process at a time may hold the lock of a path; the others wait for
// it. The lock is taken on a file of its own beside the path (path +
// SUFFIX), made when missing and never removed: were it removed, a process
// could lock a new file of that name while another still held the old one.
// The system lets the lock go when its holder ends, killed or not, so a
// holder that dies never keeps the others waiting.
//
// The lock is a POSIX record lock, which belongs to the process: a process
// holds one lock of a path at a time (a second would not wait for the
// first, and letting either go would let both go).
class VuFileLock
{
public:
    static char const* const SUFFIX;

    // Waits until the lock of path is this process's; isHeld() is false and
    // getError() the errno when the lock file cannot be made or locked.
    explicit VuFileLock(char const* path);
    ~VuFileLock();

    bool isHeld() const { return mDescriptor >= 0; }
    int getError() const { return mError; }

private:
    VuFileLock(VuFileLock const&) = delete;
    VuFileLock& operator=(VuFileLock const&) = delete;

    int mDescriptor;
    int mError;
};
