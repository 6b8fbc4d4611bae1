/*
 * Tests the tables behind the link connection: the global ones that resetConnection() empties for
 * a new tool, and the owning containers used on their own. Ownership is checked by comparing
 * VuGetAllocationCount() before a table is filled with the count after it is reset or destroyed.
 * The globals are shared by the tests, so a test that changes them has to leave them empty.
 */
#include "link/LkCommand.h"
#include "link/LkGlobals.h"

#include "base/VuMemory.h"

#include <gtest/gtest.h>

TEST(LkTables, VersionNumbers)
{
    EXPECT_EQ(2048, getVersion());
    EXPECT_EQ(1536, getMinAppVersion());
}

// Holds only while tests run earlier in the same process have put the globals back.
TEST(LkTables, GlobalsStartEmpty)
{
    EXPECT_EQ(0, gComp.getDataType());
    EXPECT_EQ(0, gComp.getStrategy());
    EXPECT_EQ(-1, gComp.getLevel());
    EXPECT_EQ(0, gZones.getCount());
    EXPECT_EQ(256, gZones.getCapacity());
    EXPECT_EQ(0, gCtxs.value(0));
    EXPECT_EQ(0, gCtxs.value(3));
    EXPECT_EQ(nullptr, gCtxs.getBlock());
    EXPECT_EQ(0, gThreadNames.getCount());
}

TEST(LkTables, ResetConnectionEmptiesThePerConnectionTables)
{
    int blocks = VuGetAllocationCount();
    gTweaks.getSlot(3) = LkTweakSlot{1, 7, 9};
    gTweaks.setInUse(1);
    gZones.add(LkZone{1, 2, 3});
    gStringCache.store(5, "fire");
    gStringCache.store(6, "water");
    gStringCache.getEntries().add(42);
    gStringCache.counter(2) = 11;
    gStringCache.getStream().writeInt32(1);
    gMessageStream.writeInt32(2);
    gMemoryStream.writeInt32(3);
    gCtxs.value(1) = 5;
    gThreadNames.set(1, "main");

    // Has to free the stored texts as well as reset the counts; the block comparison at the end
    // would show a text left behind.
    resetConnection();

    EXPECT_EQ(0, gTweaks.getInUse());
    EXPECT_EQ(0, gTweaks.getSlot(3).mState);
    EXPECT_EQ(0, gZones.getCount());
    EXPECT_EQ(0, gStringCache.getUsedCount());
    EXPECT_FALSE(gStringCache.isUsed(5));
    EXPECT_EQ(0, gStringCache.getEntries().getCount());
    EXPECT_EQ(0, gStringCache.counter(2));
    EXPECT_EQ(0, gStringCache.getStream().getSize());
    EXPECT_FALSE(gMessageStream.hasMoreData());
    EXPECT_FALSE(gMemoryStream.hasMoreData());
    EXPECT_EQ(0, gMessageStream.getBytesWritten());
    // Not the connection's: left as they were.
    EXPECT_EQ(5, gCtxs.value(1));
    EXPECT_STREQ("main", gThreadNames.get(1));

    // Undone by hand because the reset leaves these two alone; the name copy would otherwise still
    // count as a block.
    gCtxs.value(1) = 0;
    gThreadNames.clear();
    EXPECT_EQ(blocks, VuGetAllocationCount());
}

TEST(LkTables, StringCacheOwnsItsTexts)
{
    int blocks = VuGetAllocationCount();
    {
        LkStringCache cache;
        EXPECT_TRUE(cache.store(0, "a"));
        // Storing at a used index replaces the text and frees the old one. Valid indices are 0 to
        // 255, and the used count is of slots, so three successful stores give 2.
        EXPECT_TRUE(cache.store(0, "b"));
        EXPECT_TRUE(cache.store(255, "c"));
        EXPECT_FALSE(cache.store(256, "d"));
        EXPECT_FALSE(cache.store(-1, "d"));
        EXPECT_EQ(2, cache.getUsedCount());
        EXPECT_STREQ("b", cache.getText(0));
        EXPECT_EQ(nullptr, cache.getText(1));
    }
    EXPECT_EQ(blocks, VuGetAllocationCount());
}

TEST(LkTables, ThreadNamesAreOrderedOwnedCopies)
{
    int blocks = VuGetAllocationCount();
    {
        LkThreadNames names;
        char text[] = "worker";
        names.set(9, text);
        names.set(2, "main");
        // Setting a known id replaces its name, so the count stays at 2.
        names.set(9, "sim");
        text[0] = 'X';
        EXPECT_EQ(2, names.getCount());
        EXPECT_STREQ("sim", names.get(9));
        EXPECT_STREQ("main", names.get(2));
        EXPECT_EQ(nullptr, names.get(3));
    }
    EXPECT_EQ(blocks, VuGetAllocationCount());
}

TEST(LkTables, CtxsReleaseTheirBlock)
{
    int blocks = VuGetAllocationCount();
    {
        LkCtxs ctxs;
        ctxs.setBlock(VuAlloc(64, nullptr));
        // setBlock() takes ownership and frees the block it held: the 64 bytes go when the 32
        // arrive, leaving one block for the destructor.
        ctxs.setBlock(VuAlloc(32, nullptr));
        EXPECT_EQ(blocks + 1, VuGetAllocationCount());
    }
    EXPECT_EQ(blocks, VuGetAllocationCount());
}

TEST(LkTables, CommandHoldsItsPayloadAndId)
{
    LkCommand command(7);
    command.writeInt32(0x01020304);
    EXPECT_EQ(7, command.getId());
    EXPECT_EQ(4, command.getCount());
    int value = 0;
    EXPECT_TRUE(command.readInt32(value));
    EXPECT_EQ(0x01020304, value);
}
