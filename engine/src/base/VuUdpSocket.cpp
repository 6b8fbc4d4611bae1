/*
 * Sends each datagram with one sendto call, after bringing the socket's broadcast option in line
 * with the destination. Descriptor 0 means no socket, for write and close alike.
 */
#include "base/VuUdpSocket.h"

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

VuUdpSocket::VuUdpSocket() : mDescriptor(0), mBroadcast(false) {}

VuUdpSocket::~VuUdpSocket()
{
    close();
}

bool VuUdpSocket::write(char const* data, unsigned long size, VuInetAddress const& to)
{
    // Never opened: fail quietly rather than touch whatever descriptor 0 is.
    if (!mDescriptor)
        return false;
    // The system refuses to send to a broadcast address unless SO_BROADCAST is set.
    bool broadcast = to.isBroadcast();
    if (broadcast != mBroadcast)
    {
        int value = broadcast ? 1 : 0;
        if (setsockopt(mDescriptor, SOL_SOCKET, SO_BROADCAST, &value, sizeof(value)) != 0)
            return false;
        // Recorded only once the option is set, so a failed change is tried again by the next
        // write.
        mBroadcast = broadcast;
    }
    sockaddr_in address;
    to.toSockaddr(address);
    ssize_t sent;
    do
    {
        sent = ::sendto(mDescriptor, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr const*>(&address),
                        sizeof(address));
    } while (sent < 0 && errno == EINTR);
    return sent >= 0 && (unsigned long)sent == size;
}

void VuUdpSocket::close()
{
    if (!mDescriptor)
        return;
    ::shutdown(mDescriptor, SHUT_RDWR);
    ::close(mDescriptor);
    mDescriptor = 0;
}
