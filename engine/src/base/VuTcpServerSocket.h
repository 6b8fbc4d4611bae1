#pragma once

class VuTcpSocket;

// Accepts connections on a listening socket made by the owner: the owner
// creates, binds and listens, then stores the descriptor here.
class VuTcpServerSocket
{
public:
    VuTcpServerSocket();
    ~VuTcpServerSocket();

    VuTcpServerSocket(VuTcpServerSocket const&) = delete;
    VuTcpServerSocket& operator=(VuTcpServerSocket const&) = delete;

    // Blocks for the next connection and hands it to socket. False at once
    // without a descriptor. A failed accept gives up the listening socket
    // (closed, descriptor 0): the owner must provide a new one.
    bool accept(VuTcpSocket& socket);

    void setDescriptor(int descriptor) { mDescriptor = descriptor; }
    int getDescriptor() const { return mDescriptor; }

private:
    int mDescriptor;
    int mReserved;
};
