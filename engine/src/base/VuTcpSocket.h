#pragma once

#include "base/VuBufferedOutputStream.h"
#include "base/VuInetAddress.h"
#include "base/VuInputStream.h"

// One blocking TCP connection, readable and writable as a stream with
// big-endian integers. Writes are gathered by the buffered output half and
// sent on flush. The connection comes from VuTcpServerSocket::accept.
class VuTcpSocket : public VuInputStream, public VuBufferedOutputStream
{
public:
    VuTcpSocket();
    ~VuTcpSocket() override;

    VuTcpSocket(VuTcpSocket const&) = delete;
    VuTcpSocket& operator=(VuTcpSocket const&) = delete;

    // A socket has no end short of an error.
    bool hasMoreData() override { return true; }
    // Blocks until size bytes have arrived; false when the peer closes or the
    // connection breaks first (the bytes received stay in buffer).
    bool readInternal(char* buffer, unsigned long size) override;
    bool writeBuffered(char const* data, unsigned long size) override;

    // Flushes, then shuts down and closes the connection; reusable for the
    // next accept.
    void close();
    // Ends both directions of the connection without closing the
    // descriptor: a blocked reader on another thread wakes with a failure,
    // and the owner closes as usual.
    void shutdown();
    // Bounds how long one send may block on a peer that stops reading.
    bool setSendTimeout(float seconds);

    bool isConnected() const { return mDescriptor != 0; }
    int getDescriptor() const { return mDescriptor; }
    VuInetAddress const& getPeerAddress() const { return mPeerAddress; }

private:
    friend class VuTcpServerSocket;

    int mDescriptor;
    VuInetAddress mPeerAddress;
};
