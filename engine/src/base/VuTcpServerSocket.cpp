/*
 * Moves connections from a listening descriptor into VuTcpSocket objects, which then own them.
 * Descriptor 0 means no socket, so accept and the destructor both test for it first.
 */
#include "base/VuTcpServerSocket.h"

#include "base/VuTcpSocket.h"

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

VuTcpServerSocket::VuTcpServerSocket() : mDescriptor(0), mReserved(0) {}

VuTcpServerSocket::~VuTcpServerSocket()
{
    if (mDescriptor)
        ::close(mDescriptor);
}

bool VuTcpServerSocket::accept(VuTcpSocket& socket)
{
    if (!mDescriptor)
        return false;
    sockaddr_in peer;
    socklen_t length;
    int descriptor;
    do
    {
        // accept overwrites the length, so each retry sets it again.
        length = sizeof(peer);
        descriptor = ::accept(mDescriptor, reinterpret_cast<sockaddr*>(&peer), &length);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
    {
        ::close(mDescriptor);
        // Zero keeps the destructor from closing the descriptor twice.
        mDescriptor = 0;
        return false;
    }
    // A socket still holding a connection lets it go first, so no
    // descriptor is leaked.
    socket.close();
    socket.mDescriptor = descriptor;
    socket.mPeerAddress.fromSockaddr(peer);
    return true;
}
