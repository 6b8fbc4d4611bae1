/*
 * Checks the deflate stream that a VuCompress owns. Its memory goes through zVuAlloc and zVuFree,
 * so comparing VuGetAllocationCount before and after shows whether construction, reset and
 * destruction balance. One test drives zlib's deflate on the stream directly and undoes the result
 * with uncompress.
 */
#include "base/VuCompress.h"

#include "base/VuMemory.h"

#include <gtest/gtest.h>
#include <zlib.h>

TEST(VuCompress, StreamIsReadyAndUsesTheCountedAllocator)
{
    int before = VuGetAllocationCount();
    {
        VuCompress compress(0, Z_DEFAULT_STRATEGY, Z_DEFAULT_COMPRESSION);
        ASSERT_NE(nullptr, compress.getStream());
        EXPECT_EQ(zVuAlloc, compress.getStream()->zalloc);
        EXPECT_EQ(zVuFree, compress.getStream()->zfree);
        // The z_stream block and zlib's own state.
        EXPECT_GT(VuGetAllocationCount(), before + 1);
    }
    EXPECT_EQ(before, VuGetAllocationCount());
}

TEST(VuCompress, ResetTwiceLeavesOneLiveStream)
{
    VuCompress compress(0, Z_DEFAULT_STRATEGY, Z_DEFAULT_COMPRESSION);
    // Taken after construction, so a reset that left the old stream's memory behind would raise
    // the count.
    int live = VuGetAllocationCount();
    EXPECT_EQ(Z_OK, compress.reset());
    EXPECT_EQ(Z_OK, compress.reset());
    EXPECT_EQ(live, VuGetAllocationCount());
}

// The stream writes a zlib header and trailer: what it deflates inflates back.
TEST(VuCompress, DeflatesWithAZlibHeader)
{
    VuCompress compress(0, Z_DEFAULT_STRATEGY, Z_DEFAULT_COMPRESSION);
    z_stream* stream = compress.getStream();
    unsigned char input[300];
    for (int i = 0; i < 300; i++)
        input[i] = (unsigned char)(i % 10);
    unsigned char packed[512];
    stream->next_in = input;
    stream->avail_in = sizeof(input);
    stream->next_out = packed;
    stream->avail_out = sizeof(packed);
    ASSERT_EQ(Z_STREAM_END, deflate(stream, Z_FINISH));
    // deflate lowers avail_out by what it writes, so the difference from 512 is the packed length.
    uLongf packedSize = sizeof(packed) - stream->avail_out;
    EXPECT_EQ(0x78, packed[0]);

    unsigned char output[300];
    uLongf outputSize = sizeof(output);
    ASSERT_EQ(Z_OK, uncompress(output, &outputSize, packed, packedSize));
    EXPECT_EQ(sizeof(input), outputSize);
    EXPECT_EQ(0, memcmp(input, output, sizeof(input)));
}

TEST(VuCompress, ResetReportsABadSetting)
{
    // zlib's levels run from -1 to 9. Construction returns no status, so the rejected 42 shows in
    // reset's result and the null stream.
    VuCompress compress(0, Z_DEFAULT_STRATEGY, 42);
    EXPECT_EQ(Z_STREAM_ERROR, compress.reset());
    EXPECT_EQ(nullptr, compress.getStream());
}
