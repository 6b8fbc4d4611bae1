/*
 * Packs an IPv4 address and port into BSD-layout bytes and converts them to and from the system's
 * sockaddr_in. Callers see host order, while the bytes hold network order, high byte first. The
 * shifts give that order whatever the processor's own.
 */
#include "base/VuInetAddress.h"

#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

VuInetAddress::VuInetAddress()
{
    set(0, 0);
}

VuInetAddress::VuInetAddress(int port)
{
    set(0xFFFFFFFFu, port);
}

VuInetAddress::VuInetAddress(unsigned int address, int port)
{
    set(address, port);
}

void VuInetAddress::set(unsigned int address, int port)
{
    memset(mBytes, 0, sizeof(mBytes));
    mBytes[1] = AF_INET;
    // Port 8080 is 0x1F90, stored as 0x1F then 0x90; bits above the low 16 are dropped.
    mBytes[2] = (unsigned char)((port >> 8) & 0xFF);
    mBytes[3] = (unsigned char)(port & 0xFF);
    mBytes[4] = (unsigned char)(address >> 24);
    mBytes[5] = (unsigned char)(address >> 16);
    mBytes[6] = (unsigned char)(address >> 8);
    mBytes[7] = (unsigned char)address;
}

int VuInetAddress::getPort() const
{
    return (mBytes[2] << 8) | mBytes[3];
}

unsigned int VuInetAddress::getAddress() const
{
    return ((unsigned int)mBytes[4] << 24) | ((unsigned int)mBytes[5] << 16) | ((unsigned int)mBytes[6] << 8) |
           (unsigned int)mBytes[7];
}

bool VuInetAddress::isBroadcast() const
{
    return getAddress() == 0xFFFFFFFFu;
}

// This system's sockaddr_in has a 16-bit family and no length byte, so the
// BSD bytes are never handed to the kernel as they are.
void VuInetAddress::toSockaddr(sockaddr_in& out) const
{
    memset(&out, 0, sizeof(out));
    out.sin_family = AF_INET;
    // Both sides are in network order, so the bytes are copied without a swap.
    memcpy(&out.sin_port, mBytes + 2, 2);
    memcpy(&out.sin_addr.s_addr, mBytes + 4, 4);
}

void VuInetAddress::fromSockaddr(sockaddr_in const& in)
{
    // Clears the length byte and the tail, so equal addresses have equal bytes.
    memset(mBytes, 0, sizeof(mBytes));
    mBytes[1] = AF_INET;
    memcpy(mBytes + 2, &in.sin_port, 2);
    memcpy(mBytes + 4, &in.sin_addr.s_addr, 4);
}
