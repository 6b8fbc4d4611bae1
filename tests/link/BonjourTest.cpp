/*
 * Tests the announcement a host sends so that tools can find it. Bonjour::buildDatagram() fills a
 * 256-byte buffer from the globals gPort, gSessionId and gAppName, and sendBonjour() sends those
 * bytes to a given address. The layout is checked byte by byte, since the offsets after the name
 * move with its length. Each test sets the globals before building, and the fixture resets them on
 * both sides.
 */
#include "link/Bonjour.h"
#include "link/LkGlobals.h"

#include "engine/net/NetTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using namespace nettest;

namespace
{

struct AnnouncedFacts : public ::testing::Test
{
    void SetUp() override
    {
        gPort = 0;
        gSessionId = 0;
        gAppName = "";
    }
    // Resets the globals again, so that values set here do not leak into tests outside this
    // fixture.
    void TearDown() override { SetUp(); }
};

// Copies instead of casting, because fields such as the length at offset 6 are not aligned for an
// int.
int readInt32(char const* bytes)
{
    int value;
    memcpy(&value, bytes, 4);
    return value;
}

} // namespace

TEST_F(AnnouncedFacts, EmptyDatagram)
{
    char datagram[256];
    // A nonzero fill shows that buildDatagram() itself writes the zeros up to the last byte.
    memset(datagram, 0x55, sizeof(datagram));
    Bonjour::buildDatagram(datagram);
    // The length at offset 6 counts what follows it: port 2, name length 4, name 0, session 4, and
    // 2048 and 1536 at 4 each, so 18 (0x12). With the 10 bytes before, that makes 28.
    unsigned char const expected[28] = {0xDE, 0xC0, 0x55, 0xDE, 0x00, 0x01, 0x12, 0x00, 0x00, 0x00,
                                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                        0x00, 0x08, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00};
    EXPECT_EQ(0, memcmp(datagram, expected, sizeof(expected)));
    for (int i = 28; i < 256; i++)
        EXPECT_EQ(0, datagram[i]) << i;
}

TEST_F(AnnouncedFacts, PortSessionAndName)
{
    gPort = 0x1F90;
    gSessionId = 0x01020304;
    gAppName = "Dribbo";
    char datagram[256];
    Bonjour::buildDatagram(datagram);
    EXPECT_EQ(18 + 6, readInt32(datagram + 6));
    // The port goes low byte first. The casts matter where char is signed, as 0x90 would then
    // never equal the stored byte.
    EXPECT_EQ(char(0x90), datagram[10]);
    EXPECT_EQ(char(0x1F), datagram[11]);
    EXPECT_EQ(6, readInt32(datagram + 12));
    EXPECT_EQ(0, memcmp(datagram + 16, "Dribbo", 6));
    EXPECT_EQ(0x01020304, readInt32(datagram + 22));
    EXPECT_EQ(2048, readInt32(datagram + 26));
    EXPECT_EQ(1536, readInt32(datagram + 30));
    EXPECT_EQ(0, datagram[34]);
}

TEST_F(AnnouncedFacts, LongNamesAreCut)
{
    struct Case
    {
        int length;
        int sent;
    } const cases[] = {{0, 0}, {63, 63}, {64, 64}, {65, 63}, {200, 63}};
    for (Case const& c : cases)
    {
        std::string name;
        for (int i = 0; i < c.length; i++)
            name += char('a' + i % 26);
        gAppName = name.c_str();
        char datagram[256];
        Bonjour::buildDatagram(datagram);
        EXPECT_EQ(18 + c.sent, readInt32(datagram + 6)) << c.length;
        EXPECT_EQ(c.sent, readInt32(datagram + 12)) << c.length;
        EXPECT_EQ(0, memcmp(datagram + 16, name.data(), c.sent)) << c.length;
        EXPECT_EQ(2048, readInt32(datagram + 16 + c.sent + 4)) << c.length;
        for (int i = 10 + 18 + c.sent; i < 256; i++)
            ASSERT_EQ(0, datagram[i]) << c.length;
    }
}

TEST_F(AnnouncedFacts, AnnouncesOnPort9080OfTheBroadcastAddress)
{
    VuInetAddress address = Bonjour::getAnnounceAddress();
    EXPECT_TRUE(address.isBroadcast());
    EXPECT_EQ(9080, address.getPort());
}

// Sent to a loopback receiver instead of the broadcast address, so that the
// test sees the datagram without relying on broadcast delivery.
TEST_F(AnnouncedFacts, SendsTheWhole256Bytes)
{
    gAppName = "Dribbo";
    gPort = 5000;
    int receiverPort = 0;
    int receiver = udpLoopback(receiverPort);
    ASSERT_GE(receiver, 0);
    int senderPort = 0;
    Bonjour bonjour;
    bonjour.getSocket().setDescriptor(udpLoopback(senderPort));

    bonjour.sendBonjour(VuInetAddress(0x7F000001u, receiverPort));
    // Larger than the datagram, so that one of more than 256 bytes would show in the count instead
    // of being cut to fit.
    char got[300];
    ASSERT_EQ(256, recv(receiver, got, sizeof(got), 0));
    char expected[256];
    Bonjour::buildDatagram(expected);
    EXPECT_EQ(0, memcmp(got, expected, 256));
    EXPECT_FALSE(bonjour.getSocket().getBroadcast());
    close(receiver);
}

TEST_F(AnnouncedFacts, UnopenedSocketSendsNothingQuietly)
{
    Bonjour bonjour;
    bonjour.sendBonjour(VuInetAddress(0x7F000001u, 9));
    // Descriptor 0 marks a socket not opened yet; sending must not open one.
    EXPECT_EQ(0, bonjour.getSocket().getDescriptor());
}
