#include "script/VuScriptPatternCost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The bound follows what Lua's matcher tries: near the real work for
// ordinary patterns, however many quantifiers they have, and past any limit
// for the ones that backtrack without end.

namespace
{
double boundOf(std::string const& subject, std::string const& pattern, double limit = 1e9)
{
    return VuScriptPatternCost::bound(subject.data(), subject.size(), pattern.data(), pattern.size(), 0, false,
                                      limit);
}
} // namespace

TEST(VuScriptPatternCostTest, TheBoundGrowsWithWhatTheMatcherTriesNotWithTheQuantifiers)
{
    std::string line = std::string(50, ' ') + "alpha = beta" + std::string(58, ' ');
    struct Case
    {
        char const* what;
        std::string subject;
        std::string pattern;
        double low;
        double high;
    } const cases[] = {
        // Every start, and at most a few steps from each.
        {"a literal", std::string(1000, 'a'), "b", 2000, 3000},
        {"an empty pattern", std::string(1000, 'a'), "", 1001, 1001},
        {"a key and value", line, "%s*(%w+)%s*=%s*(%w+)", 121, 30000},
        {"words", "the quick brown fox", "%a+", 19, 200},
        // A run tried at each of its lengths from each start: quadratic.
        {"a lazy run", std::string(1000, 'a'), "a-b", 1000.0 * 1000.0 / 2, 3 * 1000.0 * 1000.0},
        {"two runs", std::string(100, 'a'), "a*a*b", 100.0 * 100.0 * 100.0 / 6, 2e7},
        {"a balance", "((((((((((x))))))))))", "%b()", 21, 1000},
        {"a back reference", std::string(1000, 'a'), "(a)%1b", 1000, 1e7},
    };
    for (Case const& c : cases)
    {
        double b = boundOf(c.subject, c.pattern);
        EXPECT_GE(b, c.low) << c.what;
        EXPECT_LE(b, c.high) << c.what;
    }
}

TEST(VuScriptPatternCostTest, ABoundPastItsLimitStopsEarly)
{
    // Forty lazy items over forty letters: more ways than atoms in the sea.
    std::string pattern;
    for (int i = 0; i < 40; i++)
        pattern += "a-";
    EXPECT_GT(boundOf(std::string(40, 'a'), pattern + "b", 1e6), 1e6);
    // A subject with more starts than the limit is past it at once.
    EXPECT_GT(boundOf(std::string(2000000, 'a'), "", 1e6), 1e6);
}

TEST(VuScriptPatternCostTest, AnchorsAndStartsAreTheMatchersOwn)
{
    std::string s(1000, 'a');
    // Anchored: one start.
    EXPECT_LT(VuScriptPatternCost::bound(s.data(), s.size(), "b", 1, 0, true, 1e9), 10.0);
    // From the 901st byte on: a hundred starts and the end.
    double fromLate = VuScriptPatternCost::bound(s.data(), s.size(), "b", 1, 900, false, 1e9);
    EXPECT_GE(fromLate, 101.0);
    EXPECT_LT(fromLate, 400.0);
    // The matcher ends the pattern at its first zero byte.
    std::string withZero("b\0a-a-a-a-a-a-a-a-b", 19);
    EXPECT_LT(boundOf(s, withZero), 3000.0);
    // A malformed pattern ends the bound where Lua stops with its error.
    EXPECT_LT(boundOf(s, "[a"), 3000.0);
    EXPECT_LT(boundOf(s, "%"), 3000.0);
}

// Working the bound out is itself work the guard pays for: it walks no
// more than half as much again as its limit, whatever the subject, gives
// up at once on a subject whose starts alone pass the limit, and walks no
// more than it counts for a pattern that stays within it.
TEST(VuScriptPatternCostTest, TheEstimateWalksNoFurtherThanItsLimit)
{
    struct Case
    {
        char const* what;
        std::string subject;
        std::string pattern;
        double limit;
        double mostWalked;
    } const cases[] = {
        {"a run at every start", std::string(330000, 'a'), "a*b", 1e6, 1.5e6},
        {"a capture of a run", std::string(240000, 'a'), "(a*)b", 1e6, 1.5e6},
        {"lazy items", std::string(40, 'a'), "a-a-a-a-a-a-a-a-a-a-a-a-b", 1e6, 1e4},
        {"a back reference", std::string(200000, 'a'), "(a)%1b", 1e6, 1.5e6},
        {"a balance", std::string(300000, '('), "%b()", 1e6, 1.5e6},
        // The starts and the items each tries pass the limit: nothing walked.
        {"more starts than the limit", std::string(990000, 'a'), "(a*)b", 1e6, 0},
        {"a small limit", std::string(1000, 'a'), "a*b", 1000, 0},
    };
    for (Case const& c : cases)
    {
        double walked = -1.0;
        double b = VuScriptPatternCost::bound(c.subject.data(), c.subject.size(), c.pattern.data(), c.pattern.size(),
                                              0, false, c.limit, &walked);
        EXPECT_GT(b, c.limit) << c.what;
        EXPECT_GE(walked, 0.0) << c.what;
        EXPECT_LE(walked, c.mostWalked) << c.what;
    }
    std::string line = std::string(50, ' ') + "alpha = beta" + std::string(58, ' ');
    double walked = 0.0;
    double b = VuScriptPatternCost::bound(line.data(), line.size(), "%s*(%w+)%s*=%s*(%w+)", 20, 0, false, 1e6, &walked);
    EXPECT_LE(b, 1e6);
    EXPECT_GT(walked, 120.0);
    EXPECT_LE(walked, b);
}

// A set is tested item by item: every try of one costs as many class tests
// as the set is long. A set of 499 classes over 240,000 digits was bounded
// at a few steps a start, under a million, and ran for seconds in one call.
// Each bound here is at least the class tests Lua's matcher makes.
TEST(VuScriptPatternCostTest, ASetCostsEveryClassItTests)
{
    std::string classes;
    for (int i = 0; i < 498; i++)
        classes += "%a";
    std::string longSet = "[" + classes + "%d]";
    std::string digits(240000, '7');
    std::string letters(1000, 'q');
    struct Case
    {
        char const* what;
        std::string subject;
        std::string pattern;
        double tests; // class tests the matcher makes at least
    } const cases[] = {
        // Every start tries the set once; a digit matches only its last class.
        {"a long set at every start", std::string(24000, '7'), longSet + "x", 24000.0 * 499},
        // The run from each start tests the set at every byte of the rest.
        {"a run of a long set", std::string(2000, '7'), longSet + "*x", 2000.0 * 2001 / 2 * 499},
        // A frontier tests its set on either side of each start.
        {"a frontier", letters, "%f[" + std::string(300, 'z') + "q]", 1000.0 * 2 * 300},
        // A set of plain letters, one byte each: 'q' is its last.
        {"a set of letters", letters, "[abcdefghijklmnopq]x", 1000.0 * 17},
    };
    for (Case const& c : cases)
    {
        double b = boundOf(c.subject, c.pattern, 1e12);
        EXPECT_GE(b, c.tests) << c.what;
        // Within a few times what the matcher does.
        EXPECT_LE(b, 4.0 * c.tests) << c.what;
    }
    // Over the whole subject it is past the entry's budget and refused,
    // having walked no further than about its limit.
    std::string pattern = longSet + "x";
    double walked = 0.0;
    double b = VuScriptPatternCost::bound(digits.data(), digits.size(), pattern.data(), pattern.size(), 0, false, 1e6,
                                          &walked);
    EXPECT_GT(b, 1e6);
    EXPECT_LE(walked, 1.5e6);
}
