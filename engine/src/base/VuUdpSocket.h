#pragma once

#include "base/VuInetAddress.h"

// Sends datagrams on a socket opened by the owner, who stores its descriptor
// here. The broadcast option follows the kind of destination and is changed
// only when that kind changes.
class VuUdpSocket
{
public:
    VuUdpSocket();
    ~VuUdpSocket();

    VuUdpSocket(VuUdpSocket const&) = delete;
    VuUdpSocket& operator=(VuUdpSocket const&) = delete;

    // True only when all size bytes went out in one datagram.
    bool write(char const* data, unsigned long size, VuInetAddress const& to);
    void close();

    void setDescriptor(int descriptor) { mDescriptor = descriptor; }
    int getDescriptor() const { return mDescriptor; }
    bool getBroadcast() const { return mBroadcast; }

private:
    int mDescriptor;
    bool mBroadcast;
    VuInetAddress mAddress;
};
