/*
 * Checks that stream objects can be used again or opened late: a memory stream goes back to empty
 * without giving up its storage, and a file stream is built first and opened afterwards.
 */
#include "base/VuFileOutputStream.h"
#include "base/VuMemoryStream.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

TEST(VuStreamReuse, ClearedMemoryStreamStartsOverOnItsStorage)
{
    VuMemoryStream<16> stream;
    char bytes[40] = {};
    // 40 bytes do not fit the 16 held inline, so the stream has grown before clear() is called.
    stream.writeBuffer(bytes, sizeof(bytes));
    char four[4];
    stream.readBuffer(four, 4);
    int capacity = stream.getCapacity();
    stream.clear();
    EXPECT_EQ(0, stream.getSize());
    EXPECT_EQ(0, stream.getReadPosition());
    EXPECT_EQ(0, stream.getBytesRead());
    EXPECT_EQ(0, stream.getBytesWritten());
    EXPECT_EQ(capacity, stream.getCapacity());
    EXPECT_FALSE(stream.hasMoreData());
    stream.writeInt16(0x0102);
    EXPECT_EQ(2, stream.getSize());
    // The low byte of 0x0102 comes first and lands at offset 0, where the old bytes began.
    EXPECT_EQ(2, stream.getData()[0]);
}

TEST(VuStreamReuse, ClosedFileOutputStreamOpensLater)
{
    std::string path = std::string("/tmp/dribbo-open-") + std::to_string(getpid()) + ".bin";
    VuFileOutputStream stream;
    EXPECT_FALSE(stream.open(nullptr));
    ASSERT_TRUE(stream.open(path.c_str()));
    // A second open is refused while the file is open, and the first stays usable, as the write
    // below shows.
    EXPECT_FALSE(stream.open(path.c_str()));
    EXPECT_TRUE(stream.writeInt32(0x04030201));
    EXPECT_TRUE(stream.close());

    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    char bytes[8];
    size_t size = fread(bytes, 1, sizeof(bytes), file);
    fclose(file);
    unlink(path.c_str());
    ASSERT_EQ(4u, size);
    EXPECT_EQ(1, bytes[0]);
    EXPECT_EQ(4, bytes[3]);
    EXPECT_FALSE(stream.open("/nonexistent-dir/x.bin"));
}
