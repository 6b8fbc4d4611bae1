/*
 * Checks the allocation functions and the delete macro by watching the count of live blocks. The
 * tests compare against a count taken at their start, since other code in the process may already
 * hold blocks.
 */
#include "base/VuDebug.h"
#include "base/VuMemory.h"
#include "base/VuString.h"

#include <gtest/gtest.h>

#include <climits>

TEST(VuMemory, CountsLiveBlocks)
{
    int start = VuGetAllocationCount();
    VuFree(nullptr);
    EXPECT_EQ(VuGetAllocationCount(), start);

    void* block = VuRealloc(nullptr, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(VuGetAllocationCount(), start + 1);
    block = VuRealloc(block, 4096);
    EXPECT_EQ(VuGetAllocationCount(), start + 1);
    VuFree(block);
    EXPECT_EQ(VuGetAllocationCount(), start);

    void* luaBlock = luaVuFRealloc(nullptr, nullptr, 0, 32);
    EXPECT_EQ(VuGetAllocationCount(), start + 1);
    // A new size of 0 frees the block and returns null. The old size passed, 12345, is not the
    // block's real 32 and must make no difference.
    EXPECT_EQ(luaVuFRealloc(nullptr, luaBlock, 12345, 0), nullptr);
    EXPECT_EQ(VuGetAllocationCount(), start);
}

TEST(VuMemory, CallocZeroesAndRefusesOverflow)
{
    unsigned char* block = static_cast<unsigned char*>(VuStdCAlloc(3, 4));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(block[i], 0);
    VuStdFree(block);

    int start = VuGetAllocationCount();
    // The product does not fit an unsigned long, so multiplying unchecked would wrap round to a
    // wrong size.
    EXPECT_EQ(VuStdCAlloc(ULONG_MAX / 2, 3), nullptr);
    EXPECT_EQ(VuGetAllocationCount(), start);
}

namespace
{
struct Left
{
    virtual ~Left() {}
    int left = 1;
};
struct Right
{
    virtual ~Right() { destroyed++; }
    static int destroyed;
    int right = 2;
};
int Right::destroyed = 0;
// Right is the second base, so a Right pointer to a Both lies past the Left part and not at the
// start of the block. Freeing that address as it stands would be wrong.
struct Both : Left, Right
{
};
} // namespace

TEST(VuMemory, DeleteThroughSecondBaseFreesTheWholeObject)
{
    int start = VuGetAllocationCount();
    Right* object = new (VU_MEM_DEFAULT) Both;
    ASSERT_NE(static_cast<void*>(object), nullptr);
    VU_DELETE(object);
    EXPECT_EQ(Right::destroyed, 1);
    EXPECT_EQ(VuGetAllocationCount(), start);
    VU_DELETE(static_cast<Right*>(nullptr));
}

TEST(VuMemory, NoPrintStreamMeansNoLogging)
{
    ASSERT_EQ(VuDebug::getPrintStream(), nullptr);
    int start = VuGetAllocationCount();
    // The text is joined inside the branch, so a null stream costs no string and no allocation.
    if (VuDebugStream* stream = VuDebug::getPrintStream())
        stream->print((VuString("a fairly long message that would need the heap ") + 5 + "\n").getCString());
    EXPECT_EQ(VuGetAllocationCount(), start);
}
