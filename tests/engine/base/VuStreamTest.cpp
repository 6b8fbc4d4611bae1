/*
 * Checks the bytes the streams produce and how they pass data on. Memory streams are compared byte
 * by byte and by capacity, while two recording streams note the size of each transfer, which shows
 * when buffered data is let through and how a copy between streams is cut up. Reads are checked to
 * succeed whole or to consume nothing.
 */
#include "base/VuBufferedOutputStream.h"
#include "base/VuMemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

static std::vector<unsigned char> bytes(VuMemoryStream<16> const& s)
{
    unsigned char const* p = reinterpret_cast<unsigned char const*>(s.getData());
    return std::vector<unsigned char>(p, p + s.getSize());
}

TEST(VuStream, IntegerByteOrders)
{
    VuMemoryStream<16> big;
    big.setOutputByteOrder(VU_BIG_ENDIAN);
    big.writeInt32(0x01020304);
    big.writeInt16(0x0506);
    big.writeInt64(1);
    EXPECT_EQ(bytes(big), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(big.getBytesWritten(), 14);

    VuMemoryStream<16> little;
    little.writeInt32(0x01020304);
    EXPECT_EQ(bytes(little), (std::vector<unsigned char>{4, 3, 2, 1}));

    // The input order is set apart from the output order. It must match the order the bytes were
    // written in, or 0x01020304 would come back as 0x04030201.
    big.setInputByteOrder(VU_BIG_ENDIAN);
    int i32 = 0;
    short i16 = 0;
    ASSERT_TRUE(big.readInt32(i32));
    ASSERT_TRUE(big.readInt16(i16));
    EXPECT_EQ(i32, 0x01020304);
    EXPECT_EQ(i16, 0x0506);
    EXPECT_EQ(big.getBytesRead(), 6);
}

TEST(VuStream, Strings)
{
    VuMemoryStream<16> s;
    s.writeString("");
    s.writeString("ab");
    // A string is its length as a 4-byte integer followed by its characters, with no terminator,
    // so the empty string takes four zero bytes.
    EXPECT_EQ(bytes(s), (std::vector<unsigned char>{0, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}));
}

TEST(VuStream, MemoryStreamGrowth)
{
    VuMemoryStream<16> s;
    std::string data(100, 'x');
    s.writeBuffer(data.data(), 20);
    // Both capacities here fit twice the sum of the needed size and 16: 2 * (20 + 16) = 72, and
    // later 2 * (73 + 16) = 178. The 50 bytes in between fit in 72, so nothing grows.
    EXPECT_EQ(s.getCapacity(), 72);
    EXPECT_FALSE(s.isInline());
    s.writeBuffer(data.data(), 30);
    EXPECT_EQ(s.getCapacity(), 72);
    s.writeBuffer(data.data(), 23);
    EXPECT_EQ(s.getCapacity(), 178);
    EXPECT_EQ(s.getSize(), 73);
}

TEST(VuStream, ShortReadFailsWithoutMoving)
{
    VuMemoryStream<16> s;
    s.writeInt32(7);
    char buffer[5];
    // Five bytes are asked of four: the read fails as a whole, and the four can still be read
    // afterwards.
    EXPECT_FALSE(s.readBuffer(buffer, 5));
    EXPECT_EQ(s.getReadPosition(), 0);
    EXPECT_EQ(s.getBytesRead(), 0);
    EXPECT_TRUE(s.hasMoreData());
    EXPECT_TRUE(s.readBuffer(buffer, 4));
    EXPECT_FALSE(s.hasMoreData());
}

namespace
{
class RecordingStream : public VuBufferedOutputStream
{
public:
    // The flush has to happen in this destructor: once the base destructor runs, a virtual call no
    // longer reaches this class's writeBuffered.
    ~RecordingStream() override { flush(); }
    bool writeBuffered(char const*, unsigned long size) override
    {
        transfers.push_back(size);
        return true;
    }
    std::vector<unsigned long> transfers;
};

class RecordingSink : public VuOutputStream
{
public:
    RecordingSink() : VuOutputStream(VU_LITTLE_ENDIAN) {}
    // Sits below the counting done by VuOutputStream, so getBytesWritten() still works although
    // the bytes are dropped.
    bool writeInternal(char const*, unsigned long size) override
    {
        transfers.push_back(size);
        return true;
    }
    std::vector<unsigned long> transfers;
};
} // namespace

TEST(VuStream, BufferedStreamLimits)
{
    std::string data(9000, 'y');
    RecordingStream a;
    a.writeBuffer(data.data(), 8191);
    // 8191 bytes stay in the buffer, one short of the 8192 that are passed on at once below.
    EXPECT_TRUE(a.transfers.empty());
    EXPECT_EQ(a.getFill(), 8191);

    RecordingStream b;
    b.writeBuffer(data.data(), 10);
    b.writeBuffer(data.data(), 8192);
    // The 10 bytes waiting go out first, which keeps the order of the data; the large block then
    // follows in one transfer and leaves the buffer empty.
    EXPECT_EQ(b.transfers, (std::vector<unsigned long>{10, 8192}));
    EXPECT_EQ(b.getFill(), 0);
}

TEST(VuStream, CopyInChunks)
{
    VuMemoryStream<16> source;
    std::string data(10000, 'z');
    source.writeBuffer(data.data(), data.size());
    RecordingSink sink;
    ASSERT_TRUE(sink.writeBuffer(source, 10000));
    // Two full chunks of 4096 leave 10000 - 8192 = 1808 for the last.
    EXPECT_EQ(sink.transfers, (std::vector<unsigned long>{4096, 4096, 1808}));
    EXPECT_EQ(sink.getBytesWritten(), 10000);
    EXPECT_EQ(source.getBytesRead(), 10000);
    // The source has been read to its end, so even one byte more must fail.
    EXPECT_FALSE(source.readBuffer(sink, 1));
}

// A write the memory stream cannot hold (past what its int sizes count) is
// refused before any byte is copied, and what it held stays readable.
TEST(VuStream, AWriteTheMemoryStreamCannotHoldIsRefused)
{
    VuMemoryStream<16> stream;
    ASSERT_TRUE(stream.writeBuffer("abc", 3));
    char one = 'x';
    // The size alone is refused: the single byte behind the pointer is never read past.
    EXPECT_FALSE(stream.writeBuffer(&one, 0x40000000UL));
    EXPECT_EQ(stream.getSize(), 3);
    EXPECT_EQ(std::string(stream.getData(), 3), "abc");
    EXPECT_TRUE(stream.writeBuffer("d", 1));
    EXPECT_EQ(std::string(stream.getData(), 4), "abcd");
}
