/*
 * Checks how VuArray grows, resizes, removes and copies, through its elements and capacities and,
 * for storage that is not released, the global allocation count. contents turns an array into a
 * std::vector so that a whole result compares in one line.
 */
#include "base/VuArray.h"
#include "base/VuVec2.h"

#include <gtest/gtest.h>

#include <vector>

static std::vector<int> contents(VuArray<int> const& a)
{
    return std::vector<int>(a.begin(), a.end());
}

TEST(VuArray, GrowsTwicePlusOne)
{
    VuArray<int> a;
    std::vector<int> capacities;
    for (int i = 0; i < 4; i++)
    {
        a.add(i);
        capacities.push_back(a.getCapacity());
    }
    // A full array grows to twice its capacity plus one: 0, 1, 3, 7.
    EXPECT_EQ(capacities, (std::vector<int>{1, 3, 3, 7}));

    VuArray<int, 8> b;
    for (int i = 0; i < 8; i++)
        b.add(i);
    EXPECT_TRUE(b.isInline());
    b.add(8);
    EXPECT_FALSE(b.isInline());
    EXPECT_EQ(b.getCapacity(), 17);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(b[i], i);
}

TEST(VuArray, ResizeKeepsStorageAndZeroesNewVectors)
{
    VuArray<VuVec2> v;
    v.resize(3);
    EXPECT_EQ(v[2].x, 0.0f);
    v.resize(0);
    EXPECT_EQ(v.getCapacity(), 3);
    EXPECT_EQ(v.getCount(), 0);
    v.grow(2);
    EXPECT_EQ(v.getCapacity(), 3);
}

TEST(VuArray, Removal)
{
    VuArray<int> a;
    for (int x : {1, 2, 3, 4})
        a.add(x);
    // The last element fills the gap, so 4 lands where 2 was and the order is not kept.
    a.remove(1);
    EXPECT_EQ(contents(a), (std::vector<int>{1, 4, 3}));

    VuArray<int> b;
    for (int x : {7, 7, 9})
        b.add(x);
    b.removeValue(7);
    EXPECT_EQ(contents(b), (std::vector<int>{9}));
}

TEST(VuArray, AddingOwnElementAcrossGrowth)
{
    VuArray<int> a;
    a.add(41);
    for (int i = 0; i < 10; i++)
        a.add(a[0]); // the reference points into storage that moves
    for (int i = 0; i < a.getCount(); i++)
        EXPECT_EQ(a[i], 41);
}

TEST(VuArray, CopiesAreDeep)
{
    // The inner block ends before the count is compared, so that all four arrays have been
    // destroyed by then.
    int start = VuGetAllocationCount();
    {
        VuArray<int> a;
        a.add(1);
        a.add(2);
        VuArray<int> b(a);
        b[0] = 5;
        EXPECT_EQ(a[0], 1);
        VuArray<int, 8> c;
        c.add(3);
        VuArray<int, 8> d;
        d = c;
        d = d;
        EXPECT_EQ(d[0], 3);
        EXPECT_TRUE(d.isInline());
    }
    EXPECT_EQ(VuGetAllocationCount(), start);
}
