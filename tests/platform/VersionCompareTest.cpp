/*
 * Checks that compareVersions orders dotted versions by number and answers exactly -1, 0 or 1.
 */
#include "platform/linux/VersionCompare.h"

#include <gtest/gtest.h>

TEST(VersionCompareTest, DigitRunsCompareByValue)
{
    struct Case
    {
        char const* a;
        char const* b;
        int expected;
    };
    // "3.10" beats "3.1" because 10 > 1, and "03" equals "3". A version that runs out first is
    // lower.
    Case const cases[] = {
        {"3.1", "3.1", 0},
        {"3.0", "3.1", -1},
        {"3.10", "3.1", 1},
        {"3.2", "3.10", -1},
        {"4.2", "3.1", 1},
        {"3.1.3", "3.1", 1},
        {"3", "3.1", -1},
        {"03.1", "3.1", 0},
        {"10.0", "9.3", 1},
        {"", "3.1", -1},
        {"3.1a", "3.1b", -1},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(compareVersions(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}
