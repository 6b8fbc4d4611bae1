/*
 * Checks the text VuString builds, the numbers it reads back and how it manages its storage. Short
 * texts live inside the object and longer ones in counted heap blocks, so the tests look at
 * capacities and at the live block count as well as the characters. An allocation limit is set for
 * a while to reach the paths where memory runs out.
 */
#include "base/VuMemory.h"
#include "base/VuString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

TEST(VuString, FormatFloatTable)
{
    struct Case
    {
        float x;
        char const* text;
    } cases[] = {
        {5.0f, "5.0"},
        {-0.5f, "-0.5"},
        {0.05f, "0.05"},
        {0.001234f, "0.001234"},
        {0.1f, "0.1"},
        {1234.5678f, "1234.56775"},
        {-4.0f / 3.0f, "-1.33333"},
        {1e-6f, "0.000001"},
        {10000000.0f, "10000000.0"},
        {2e7f, "2.000000e+07"},
        {5e-7f, "5.000000e-07"},
        {0.0f, "0.0"},
        {-0.0f, "0.0"},
        {1.5e8f, "1.500000e+08"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    // From 0.000001 to 10000000 the text is in plain decimals, with trailing zeros cut but one
    // decimal kept: 5 gives "5.0". Beyond either end, as with 2e7 and 5e-7, it turns to exponent
    // form. Small values get more than five decimals, so 0.001234 keeps its digits, and negative
    // zero loses its sign.
    for (Case const& c : cases)
        EXPECT_STREQ(VuString::formatFloat(c.x, 5, true).getCString(), c.text) << c.x;

    // Tested apart from the table because the sign and case of a printed NaN can differ between
    // libraries.
    VuString nan = VuString::formatFloat(std::nanf(""), 5, true);
    EXPECT_TRUE(nan.contains("nan", false)) << nan.getCString();
}

TEST(VuString, NumberConcatenation)
{
    EXPECT_STREQ((VuString("n=") + -7).getCString(), "n=-7");
    EXPECT_STREQ((VuString("x=") + 3.0f).getCString(), "x=3.0");
    EXPECT_STREQ((VuString("p=") + static_cast<void*>(nullptr)).getCString(), "p=(nil)");
    // Reading stops at the first character that cannot belong to the number; with no number at the
    // start the result is 0.
    EXPECT_EQ(VuString("0.5 1.5").toFloat(), 0.5f);
    EXPECT_EQ(VuString("x12").toInt(), 0);
    EXPECT_EQ(VuString("42abc").toInt(), 42);
}

TEST(VuString, InlineAndHeapCapacities)
{
    // 31 characters and the terminator just fill the 32 inline bytes. One more moves the text to
    // the heap with room for twice its length and the terminator: 2 * 32 + 1 = 65.
    EXPECT_EQ(VuString(std::string(31, 'a').c_str()).getCapacity(), 32);
    EXPECT_EQ(VuString(std::string(32, 'a').c_str()).getCapacity(), 65);

    VuString s;
    for (int length = 1; length <= 65; length++)
    {
        s += "x";
        // The heap block of 65 holds up to 64 characters, so the 65th makes it grow to 2 * 65 + 1
        // = 131.
        int expected = length <= 31 ? 32 : length < 65 ? 65 : 131;
        ASSERT_EQ(s.getCapacity(), expected) << length;
        ASSERT_EQ(s.getLength(), length);
    }
    s = "short";
    // A shorter text reuses the block already there and does not return to the inline storage.
    EXPECT_EQ(s.getCapacity(), 131);
    EXPECT_STREQ(s.getCString(), "short");

    EXPECT_STREQ(VuString(nullptr).getCString(), "");
    s = static_cast<char const*>(nullptr);
    EXPECT_STREQ(s.getCString(), "");
}

TEST(VuString, AppendingToItselfIsSafe)
{
    VuString s("0123456789abcdefghijklmnopqrstu"); // 31 characters, inline
    s += s;                                       // grows to the heap while reading itself
    EXPECT_STREQ(s.getCString(), "0123456789abcdefghijklmnopqrstu0123456789abcdefghijklmnopqrstu");
    VuString t("abcdef");
    // The argument lies in the string's own buffer, and the first character added lands on its
    // terminator. The length of 4 must be taken before copying, or the copy would lose its end.
    t += t.getCString() + 2;
    EXPECT_STREQ(t.getCString(), "abcdefcdef");
    // Source and target overlap here, so the characters must be moved in a way that allows for it.
    t = t.getCString() + 3;
    EXPECT_STREQ(t.getCString(), "defcdef");
}

TEST(VuString, Words)
{
    VuString text("  1.5\t-2 \n");
    EXPECT_STREQ(text.getWord(0).getCString(), "1.5");
    EXPECT_STREQ(text.getWord(1).getCString(), "-2");
    EXPECT_STREQ(text.getWord(2).getCString(), "");
    EXPECT_STREQ(text.getWord(-1).getCString(), "");
    EXPECT_STREQ(VuString("").getWord(0).getCString(), "");
    // A carriage return does not split words, unlike the space, tab and newline above.
    EXPECT_STREQ(VuString("a\rb c").getWord(0).getCString(), "a\rb");
}

TEST(VuString, SubstringSearchAndReplace)
{
    EXPECT_STREQ(VuString("abcd").substring(2, 1).getCString(), "");
    // The second argument is an end position, not a length, and is itself left out.
    EXPECT_STREQ(VuString("abcd").substring(1, 3).getCString(), "bc");

    EXPECT_TRUE(VuString("Steel beam").contains("STEEL", false));
    EXPECT_FALSE(VuString("Steel beam").contains("STEEL", true));
    EXPECT_TRUE(VuString("").contains("", true));
    EXPECT_FALSE(VuString("ab").contains("abc", true)); // longer than the text
    EXPECT_TRUE(VuString("\xC4rger").contains("\xC4r", false)); // high bytes fold safely

    EXPECT_STREQ(VuString("abcab").replace("ab", "x", true).getCString(), "xcx");
    // The search goes on after the inserted text; looking at it again would find new matches
    // without end.
    EXPECT_STREQ(VuString("aa").replace("a", "aa", true).getCString(), "aaaa");
    EXPECT_STREQ(VuString("Wood wOOD").replace("wood", "ice", false).getCString(), "ice ice");
    EXPECT_STREQ(VuString("abc").replace("abcd", "x", true).getCString(), "abc");
}

TEST(VuString, NoLeaks)
{
    // The inner block destroys its strings, temporaries included, before the count is compared.
    int start = VuGetAllocationCount();
    {
        VuString a(std::string(100, 'q').c_str());
        VuString b(a);
        b = a + a + 1.25f;
        VuString c = b.replace("q", "rr", true);
    }
    EXPECT_EQ(VuGetAllocationCount(), start);
}

// Files can hold any digits: numbers past an int saturate instead of
// reaching a conversion with no defined result.
TEST(VuString, IntegersPastAnIntSaturate)
{
    EXPECT_EQ(VuString("2147483647").toInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(VuString("2147483648").toInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(VuString("99999999999999999999999").toInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(VuString("-2147483648").toInt(), std::numeric_limits<int>::min());
    EXPECT_EQ(VuString("-99999999999").toInt(), std::numeric_limits<int>::min());
    EXPECT_EQ(VuString("  -17 apples").toInt(), -17);
}

// With no memory for its text, a string is never written through a failed
// block: a text it cannot hold leaves it empty, one it cannot add leaves it
// as it was, and growth that cannot double takes just what it needs.
TEST(VuString, AFailedAllocationLeavesAnEmptyOrUnchangedString)
{
    // Lifts the limit again when its block ends, so that it cannot reach later tests. Declared
    // first in a block, it goes last, after the strings there.
    struct Limit
    {
        explicit Limit(unsigned long bytes) { VuSetAllocationLimit(bytes); }
        ~Limit() { VuSetAllocationLimit(0); }
    };
    std::string longText(200, 'x');
    VuString built(longText.c_str());
    int before = VuGetAllocationCount();
    {
        // The 200 characters need 201 bytes with the terminator, far over 64, while short texts
        // still fit inline and need no block.
        Limit limit(64);
        VuString made(longText.c_str());
        EXPECT_STREQ(made.getCString(), "");
        EXPECT_EQ(made.getLength(), 0);

        VuString copied(built);
        EXPECT_STREQ(copied.getCString(), "");

        VuString grown("short");
        grown += longText.c_str();
        EXPECT_STREQ(grown.getCString(), "short");
        // The sum begins as a copy of "short", and adding the long text to it fails, which leaves
        // that copy.
        VuString sum = grown + built;
        EXPECT_STREQ(sum.getCString(), "short");

        VuString assigned("kept");
        assigned = built;
        // Assignment replaces the text, so on failure the old "kept" does not stay: the string is
        // empty.
        EXPECT_STREQ(assigned.getCString(), "");
        EXPECT_EQ(built.substring(0, 150).getLength(), 0);
    }
    {
        // Twice the length is refused, the length itself is not.
        Limit limit(201);
        // Twice the length would need 401 bytes and is refused; the fallback of 200 + 1 just meets
        // the limit.
        VuString exact(longText.c_str());
        EXPECT_EQ(std::string(exact.getCString()), longText);
        EXPECT_EQ(exact.getCapacity(), 201);
    }
    EXPECT_EQ(VuGetAllocationCount(), before);
}
