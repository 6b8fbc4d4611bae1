/*
 * Pins down the 16 bytes a VuInetAddress holds and its conversion to and from sockaddr_in.
 * Addresses and ports go in and come out in host order, while the stored bytes are in network
 * order.
 */
#include "base/VuInetAddress.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

TEST(VuInetAddress, DefaultIsAnyAddressOnPortZero)
{
    VuInetAddress address;
    unsigned char const expected[16] = {0, AF_INET, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(address.getBytes(), expected, 16));
    EXPECT_FALSE(address.isBroadcast());
}

TEST(VuInetAddress, PortOnlyIsTheBroadcastAddressInNetworkOrder)
{
    VuInetAddress address(9080);
    // 9080 is 0x2378, so the high byte 0x23 comes first; the four 0xFF bytes are 255.255.255.255.
    unsigned char const expected[16] = {0, AF_INET, 0x23, 0x78, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(address.getBytes(), expected, 16));
    EXPECT_EQ(9080, address.getPort());
    EXPECT_TRUE(address.isBroadcast());
}

TEST(VuInetAddress, ConvertsToAndFromTheSystemsSockaddr)
{
    VuInetAddress address(0x7F000001u, 4321);
    sockaddr_in native;
    address.toSockaddr(native);
    EXPECT_EQ(AF_INET, native.sin_family);
    EXPECT_EQ(htons(4321), native.sin_port);
    EXPECT_EQ(htonl(INADDR_LOOPBACK), native.sin_addr.s_addr);

    // Starts as the any address, so equal bytes can only come from fromSockaddr.
    VuInetAddress back;
    back.fromSockaddr(native);
    EXPECT_EQ(0, memcmp(address.getBytes(), back.getBytes(), 16));
    EXPECT_EQ(0x7F000001u, back.getAddress());
}
