/*
 * Carries stream reads and flushed writes over a connected descriptor, where 0 stands for no
 * connection. Both transfer loops go on until the full size is moved, since the kernel may take or
 * give fewer bytes per call.
 */
#include "base/VuTcpSocket.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

VuTcpSocket::VuTcpSocket() : VuInputStream(VU_BIG_ENDIAN), mDescriptor(0)
{
    setOutputByteOrder(VU_BIG_ENDIAN);
}

VuTcpSocket::~VuTcpSocket()
{
    close();
}

bool VuTcpSocket::readInternal(char* buffer, unsigned long size)
{
    if (!mDescriptor)
        return false;
    unsigned long done = 0;
    while (done < size)
    {
        ssize_t got = ::read(mDescriptor, buffer + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the peer has closed its side, negative a real error.
        if (got <= 0)
            return false;
        done += (unsigned long)got;
    }
    return true;
}

bool VuTcpSocket::writeBuffered(char const* data, unsigned long size)
{
    if (!mDescriptor)
        return false;
    unsigned long done = 0;
    while (done < size)
    {
        // No SIGPIPE: a tool that goes away mid-send must not end the game.
        ssize_t put = ::send(mDescriptor, data + done, size - done, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += (unsigned long)put;
    }
    return true;
}

void VuTcpSocket::close()
{
    // Pending output has to leave while the descriptor is still open.
    flush();
    if (!mDescriptor)
        return;
    ::shutdown(mDescriptor, SHUT_RDWR);
    ::close(mDescriptor);
    mDescriptor = 0;
}

void VuTcpSocket::shutdown()
{
    if (mDescriptor)
        ::shutdown(mDescriptor, SHUT_RDWR);
}

bool VuTcpSocket::setSendTimeout(float seconds)
{
    if (!mDescriptor)
        return false;
    timeval limit;
    limit.tv_sec = (time_t)seconds;
    // The fraction becomes microseconds: 2.5 seconds gives tv_sec 2 and tv_usec 500000. A send
    // that times out with nothing sent makes writeBuffered return false.
    limit.tv_usec = (suseconds_t)((seconds - (float)limit.tv_sec) * 1000000.0f);
    return setsockopt(mDescriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit)) == 0;
}
