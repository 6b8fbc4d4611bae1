#include "base/VuUdpSocket.h"

#include "engine/net/NetTestSupport.h"

#include <gtest/gtest.h>

using namespace nettest;

TEST(VuUdpSocket, SendsOneDatagramToAUnicastAddress)
{
    int receiverPort = 0;
    int receiver = udpLoopback(receiverPort);
    ASSERT_GE(receiver, 0);
    int senderPort = 0;
    VuUdpSocket socket;
    socket.setDescriptor(udpLoopback(senderPort));

    char data[5] = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_TRUE(socket.write(data, 5, VuInetAddress(0x7F000001u, receiverPort)));
    EXPECT_FALSE(socket.getBroadcast());
    char got[16];
    EXPECT_EQ(5, recv(receiver, got, sizeof(got), 0));
    EXPECT_EQ(0, memcmp(got, data, 5));
    close(receiver);
}

// The socket is shut down first, so sendto(2) fails and nothing ever leaves
// the machine; the option switching happens before the send all the same.
TEST(VuUdpSocket, BroadcastOptionChangesOnlyWithTheKindOfDestination)
{
    int port = 0;
    int fd = udpLoopback(port);
    ASSERT_GE(fd, 0);
    shutdown(fd, SHUT_RDWR);
    VuUdpSocket socket;
    socket.setDescriptor(fd);
    char data[4] = {};

    EXPECT_FALSE(socket.write(data, 4, VuInetAddress(9080)));
    EXPECT_TRUE(socket.getBroadcast());
    EXPECT_EQ(1, broadcastOption(fd));

    // Cleared behind the socket's back: a second broadcast write does not
    // set it again, since the flag says it is on already.
    int off = 0;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &off, sizeof(off));
    socket.write(data, 4, VuInetAddress(9080));
    EXPECT_EQ(0, broadcastOption(fd));

    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    socket.write(data, 4, VuInetAddress(0x7F000001u, port));
    EXPECT_FALSE(socket.getBroadcast());
    EXPECT_EQ(0, broadcastOption(fd));
}

TEST(VuUdpSocket, NeverOpenedFailsQuietly)
{
    VuUdpSocket socket;
    char data[4] = {};
    EXPECT_FALSE(socket.write(data, 4, VuInetAddress(0x7F000001u, 9)));
    EXPECT_FALSE(socket.write(data, 4, VuInetAddress(9080)));
    EXPECT_FALSE(socket.getBroadcast());
    socket.close();
}

TEST(VuUdpSocket, CloseReleasesTheDescriptor)
{
    int port = 0;
    int fd = udpLoopback(port);
    ASSERT_GE(fd, 0);
    {
        VuUdpSocket socket;
        socket.setDescriptor(fd);
        socket.close();
        EXPECT_EQ(0, socket.getDescriptor());
    }
    EXPECT_FALSE(isOpenDescriptor(fd));
}
