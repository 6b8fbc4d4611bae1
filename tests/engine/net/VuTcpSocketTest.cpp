/*
 * Runs VuTcpServerSocket and VuTcpSocket against plain system sockets on loopback, all on one
 * thread. A client connects first, the server then accepts it into a VuTcpSocket, and each test
 * checks one end through the other. Together they fix how writes are buffered until a flush or
 * close, how short reads and lost peers are reported, and what state a failure leaves behind.
 */
#include "base/VuTcpServerSocket.h"
#include "base/VuTcpSocket.h"

#include "engine/net/NetTestSupport.h"

#include <gtest/gtest.h>

using namespace nettest;

namespace
{

// A listening socket handed to a VuTcpServerSocket, and one client already
// in its queue so that accept returns at once on the test thread.
struct Connection
{
    VuTcpServerSocket server;
    VuTcpSocket socket;
    int client = -1;

    bool open()
    {
        int port = 0;
        int listener = listenLoopback(port);
        if (listener < 0)
            return false;
        server.setDescriptor(listener);
        client = connectLoopback(port);
        return client >= 0 && server.accept(socket);
    }

    // Closes the client only; the listening descriptor was handed to server and the accepted one
    // belongs to socket.
    ~Connection()
    {
        if (client >= 0)
            close(client);
    }
};

} // namespace

TEST(VuTcpServerSocket, AcceptWithoutDescriptorFailsAtOnce)
{
    VuTcpServerSocket server;
    VuTcpSocket socket;
    EXPECT_FALSE(server.accept(socket));
    EXPECT_FALSE(socket.isConnected());
}

TEST(VuTcpServerSocket, FailedAcceptGivesUpTheListeningSocket)
{
    // A stream socket that never listened: accept(2) refuses it.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    VuTcpServerSocket server;
    server.setDescriptor(fd);
    VuTcpSocket socket;
    EXPECT_FALSE(server.accept(socket));
    // Zero stands for no descriptor, so the accept below fails like one on a server that was never
    // given a socket.
    EXPECT_EQ(0, server.getDescriptor());
    EXPECT_FALSE(isOpenDescriptor(fd));
    EXPECT_FALSE(server.accept(socket));
}

TEST(VuTcpServerSocket, AcceptStoresThePeersAddress)
{
    Connection c;
    ASSERT_TRUE(c.open());
    EXPECT_TRUE(c.socket.isConnected());
    EXPECT_EQ(0x7F000001u, c.socket.getPeerAddress().getAddress());
    // The peer of the accepted socket is the client, so its port is the client's own local one,
    // not the listening port.
    EXPECT_EQ(localPort(c.client), c.socket.getPeerAddress().getPort());
}

TEST(VuTcpSocket, IntegersAreBigEndianAndWaitForFlush)
{
    Connection c;
    ASSERT_TRUE(c.open());
    EXPECT_TRUE(c.socket.writeInt32(0x01020304));
    EXPECT_TRUE(c.socket.writeInt16(0x0506));
    char probe;
    // Nothing has been sent yet, so the read must not wait: without MSG_DONTWAIT it would block
    // until the receive timeout.
    EXPECT_EQ(-1, recv(c.client, &probe, 1, MSG_DONTWAIT));
    EXPECT_TRUE(c.socket.flush());
    std::vector<unsigned char> expected = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(expected, readExactly(c.client, 6));

    ASSERT_TRUE(sendAll(c.client, expected));
    int value = 0;
    short half = 0;
    EXPECT_TRUE(c.socket.readInt32(value));
    EXPECT_TRUE(c.socket.readInt16(half));
    EXPECT_EQ(0x01020304, value);
    EXPECT_EQ(0x0506, half);
    // All six bytes have been read by now, so true here does not mean that bytes are waiting.
    EXPECT_TRUE(c.socket.hasMoreData());
}

TEST(VuTcpSocket, ShortReadFailsAfterKeepingWhatArrived)
{
    Connection c;
    ASSERT_TRUE(c.open());
    unsigned char four[4] = {'a', 'b', 'c', 'd'};
    ASSERT_TRUE(sendAll(c.client, four, 4));
    close(c.client);
    // Keeps the destructor from closing the same number twice, when it might already name another
    // descriptor.
    c.client = -1;

    char buffer[10] = {};
    EXPECT_FALSE(c.socket.readBuffer(buffer, 10));
    EXPECT_EQ(0, memcmp(buffer, "abcd", 4));
    // The four bytes are in the buffer, yet the count reads 0 after the failed read, not 4.
    EXPECT_EQ(0, c.socket.getBytesRead());
}

TEST(VuTcpSocket, LargeWritesArriveWhole)
{
    Connection c;
    ASSERT_TRUE(c.open());
    std::vector<unsigned char> data(20000);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (unsigned char)(i * 7);
    // A loopback pair's kernel buffers hold 20000 bytes, so the send ends
    // before the peer starts reading.
    EXPECT_TRUE(c.socket.writeBuffer(data.data(), data.size()));
    EXPECT_TRUE(c.socket.flush());
    EXPECT_EQ(data, readExactly(c.client, data.size()));
}

TEST(VuTcpSocket, WritingToAClosedPeerFailsWithoutKillingTheProcess)
{
    Connection c;
    ASSERT_TRUE(c.open());
    close(c.client);
    c.client = -1;
    std::vector<char> data(65536, 'x');
    bool failed = false;
    // The first sends may succeed, since the kernel takes data before it learns that the peer is
    // gone. Repeating 64 KB writes gives the error time to surface, and a SIGPIPE raised by one of
    // them would end the test program.
    for (int i = 0; i < 100 && !failed; i++)
        failed = !(c.socket.writeBuffer(data.data(), data.size()) && c.socket.flush());
    EXPECT_TRUE(failed);
}

TEST(VuTcpSocket, CloseEndsTheConnectionAndTheSocketIsReusable)
{
    int port = 0;
    int listener = listenLoopback(port);
    ASSERT_GE(listener, 0);
    VuTcpServerSocket server;
    server.setDescriptor(listener);
    VuTcpSocket socket;

    for (int round = 0; round < 2; round++)
    {
        int client = connectLoopback(port);
        ASSERT_GE(client, 0);
        ASSERT_TRUE(server.accept(socket));
        // Left unflushed on purpose: the client still receives the byte, so close has to send what
        // is buffered before it ends the connection.
        socket.writeInt8('z');
        socket.close();
        EXPECT_FALSE(socket.isConnected());
        EXPECT_EQ(std::vector<unsigned char>{'z'}, readExactly(client, 1));
        EXPECT_TRUE(peerClosed(client));
        close(client);
    }
}

TEST(VuTcpSocket, WithoutDescriptorEveryTransferFails)
{
    VuTcpSocket socket;
    char buffer[4];
    EXPECT_FALSE(socket.readBuffer(buffer, 4));
    EXPECT_TRUE(socket.writeInt32(7)); // buffered
    EXPECT_FALSE(socket.flush());
    // The failed flush drops the four buffered bytes instead of keeping them for another try.
    EXPECT_EQ(0, socket.getFill());
    socket.close();
    EXPECT_FALSE(socket.isConnected());
}
