/*
 * Tests a byte FIFO that starts as a ring of N bytes inside the object and moves to a heap block
 * when a write does not fit. Writes and reads move separate positions around the ring, while the
 * count tells how much is held. Bytes must come out in the order they went in, across both
 * wrapping and growth. Known byte sequences make a misplaced byte visible, and allocation counts
 * check that the heap block is freed.
 */
#include "link/VuFifoStream.h"

#include "base/VuMemory.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

std::vector<char> sequence(int n, int first)
{
    std::vector<char> bytes(n);
    for (int i = 0; i < n; i++)
        bytes[i] = char(first + i);
    return bytes;
}

// Reads exactly what is held, so the FIFO is empty afterwards.
template <int N>
std::vector<char> drain(VuFifoStream<N>& fifo)
{
    std::vector<char> bytes(fifo.getCount());
    EXPECT_TRUE(fifo.readBuffer(bytes.data(), bytes.size()));
    return bytes;
}

} // namespace

TEST(VuFifoStream, FillingTheRingExactlyDoesNotGrowIt)
{
    VuFifoStream<8> fifo;
    EXPECT_FALSE(fifo.hasMoreData());
    ASSERT_TRUE(fifo.writeBuffer(sequence(8, 0).data(), 8));
    char three[3];
    ASSERT_TRUE(fifo.readBuffer(three, 3));
    // After 8 bytes in and 3 out, these 3 wrap into indices 0 to 2. Both positions are then 3, as
    // they would be in an empty ring, so only the count can tell full from empty.
    ASSERT_TRUE(fifo.writeBuffer(sequence(3, 8).data(), 3));

    EXPECT_TRUE(fifo.isInline());
    EXPECT_EQ(8, fifo.getCapacity());
    EXPECT_EQ(8, fifo.getCount());
    EXPECT_EQ(fifo.getReadPos(), fifo.getWritePos());
    EXPECT_TRUE(fifo.hasMoreData());
    EXPECT_EQ(sequence(8, 3), drain(fifo));
    EXPECT_FALSE(fifo.hasMoreData());
}

TEST(VuFifoStream, ShortReadTakesNothing)
{
    VuFifoStream<8> fifo;
    fifo.writeBuffer(sequence(4, 1).data(), 4);
    char five[5];
    // A read is all or nothing: with 4 bytes held, asking for 5 fails and consumes none.
    EXPECT_FALSE(fifo.readBuffer(five, 5));
    EXPECT_EQ(4, fifo.getCount());
    EXPECT_EQ(0, fifo.getBytesRead());
    EXPECT_EQ(sequence(4, 1), drain(fifo));
}

TEST(VuFifoStream, GrowthKeepsTheHeldBytesInReadingOrder)
{
    int blocks = VuGetAllocationCount();
    {
        VuFifoStream<128> fifo;
        std::vector<char> skipped(60);
        fifo.writeBuffer(sequence(60, 0).data(), 60);
        fifo.readBuffer(skipped.data(), 60);
        // 100 bytes from position 60: the last 32 wrap to the start.
        fifo.writeBuffer(sequence(100, 10).data(), 100);
        ASSERT_EQ(60, fifo.getReadPos());
        ASSERT_EQ(100, fifo.getCount());

        fifo.writeBuffer(sequence(60, 110).data(), 60);
        EXPECT_FALSE(fifo.isInline());
        // The new capacity is twice the bytes needed plus 32: 100 held and 60 new make 160, so
        // 352. Growth also lays the bytes out from index 0, which puts the write position at 160.
        EXPECT_EQ(352, fifo.getCapacity());
        EXPECT_EQ(0, fifo.getReadPos());
        EXPECT_EQ(160, fifo.getWritePos());
        EXPECT_EQ(sequence(160, 10), drain(fifo));
        EXPECT_EQ(blocks + 1, VuGetAllocationCount());

        // A second growth frees the first block.
        std::vector<char> big(400, 'q');
        fifo.writeBuffer(big.data(), big.size());
        // The drain left nothing held, so the same rule gives 2 * 400 + 32 = 832.
        EXPECT_EQ(832, fifo.getCapacity());
        EXPECT_EQ(blocks + 1, VuGetAllocationCount());
    }
    EXPECT_EQ(blocks, VuGetAllocationCount());
}

TEST(VuFifoStream, IntegersAreLittleEndian)
{
    VuFifoStream<16> fifo;
    fifo.writeInt16(0x0102);
    fifo.writeInt32(0x03040506);
    std::vector<char> expected = {2, 1, 6, 5, 4, 3};
    EXPECT_EQ(expected, drain(fifo));
}

// A size that cannot be counted in the ring's ints is refused before any
// byte is touched, so the buffer behind it may be tiny.
TEST(VuFifoStream, RefusesWritesItCannotHold)
{
    VuFifoStream<16> fifo;
    char small[4] = {1, 2, 3, 4};
    fifo.writeBuffer(small, 4);
    EXPECT_FALSE(fifo.writeBuffer(small, 0x80000000ul));
    // This size fits an int by itself, but doubling it for the new capacity would overflow, so it
    // is refused as well.
    EXPECT_FALSE(fifo.writeBuffer(small, 0x50000000ul));
    EXPECT_EQ(4, fifo.getCount());
    EXPECT_EQ(16, fifo.getCapacity());
    EXPECT_EQ(4, fifo.getBytesWritten());
}

TEST(VuFifoStream, ClearEmptiesAndKeepsTheStorage)
{
    VuFifoStream<8> fifo;
    // Twenty bytes do not fit in 8, so clear() is tested on a grown FIFO, whose larger capacity
    // must survive.
    fifo.writeBuffer(sequence(20, 0).data(), 20);
    char two[2];
    fifo.readBuffer(two, 2);
    int capacity = fifo.getCapacity();
    fifo.clear();
    EXPECT_EQ(0, fifo.getCount());
    EXPECT_EQ(0, fifo.getReadPos());
    EXPECT_EQ(0, fifo.getWritePos());
    EXPECT_EQ(0, fifo.getBytesRead());
    EXPECT_EQ(0, fifo.getBytesWritten());
    EXPECT_EQ(capacity, fifo.getCapacity());
    EXPECT_FALSE(fifo.hasMoreData());
}
