/*
 * Drives the XML writer and the cursor of the XML parser through streams held in memory, and
 * compares the text written and the elements the cursor stands on. TextInput feeds the parser,
 * mostly through parseText, and TextOutput gathers what the writer puts out, so a test can write a
 * document and parse it back. The later tests build documents just inside and just past the limits
 * on depth, nodes, attributes and size, and compare each refusal with the captured error stream.
 * The tests share only constants and helper functions; each makes its own parser, writer and
 * streams.
 */
#include "base/VuInputStream.h"
#include "base/VuMemory.h"
#include "base/VuOutputStream.h"
#include "base/VuString.h"
#include "base/VuXmlParser.h"
#include "base/VuXmlWriter.h"
#include "base/VuFileInputStream.h"
#include "engine/gfx/GfxTestSupport.h"
#include "support/BrokenFiles.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>

namespace
{
// Serves a private copy of a text. Reads are all or nothing, unlike those of a file stream, so the
// parser meets both kinds of short read in these tests.
class TextInput : public VuInputStream
{
public:
    explicit TextInput(char const* text)
        : VuInputStream(VU_LITTLE_ENDIAN)
        , mText(text)
    {
    }

    bool hasMoreData() override
    {
        return mPos < mText.size();
    }

    bool readInternal(char* buffer, unsigned long size) override
    {
        // With 3 bytes left, a request for 4 copies nothing and leaves mPos alone, so the caller
        // can still fetch those 3 with smaller requests.
        if (mPos + size > mText.size())
        {
            return false;
        }
        memcpy(buffer, mText.data() + mPos, size);
        mPos += size;
        return true;
    }

private:
    std::string mText;
    size_t mPos = 0;
};

// Keeps what is written in mText. With mFail set it refuses each write, which stands for a stream
// that breaks.
class TextOutput : public VuOutputStream
{
public:
    TextOutput()
        : VuOutputStream(VU_LITTLE_ENDIAN)
    {
    }

    bool writeInternal(char const* data, unsigned long size) override
    {
        // Counted before the failure check, so refused writes count as well.
        ++mWrites;
        if (mFail)
        {
            return false;
        }
        mText.append(data, size);
        return true;
    }

    std::string mText;
    int mWrites = 0;
    bool mFail = false;
};

// The stream is gone when this returns, so whatever a test asks of the parser afterwards must come
// from the parser's own copy. The length comes from strlen, so a text ends at its first zero byte.
bool parseText(VuXmlParser& parser, char const* text)
{
    TextInput input(text);
    return parser.parse(input, (int)strlen(text));
}

// Makes a std::string, so that EXPECT_EQ compares the characters and prints them on a mismatch.
std::string str(VuString const& s)
{
    return s.getCString();
}

// The cursor tests rely on its details: the double space in the first shape, the comment between
// two siblings, a joint with no children, and a last shape whose text comes after an element.
char const* const kLevel =
    "<?xml version=\"1.0\"?>\n"
    "<level name=\"one\" size=\"2\">\n"
    "  <shape id=\"s1\">some  text</shape>\n"
    "  <!-- skipped -->\n"
    "  <joint a=\"1\" b=\"2\"/>\n"
    "  <shape id=\"s2\"><inner/>tail</shape>\n"
    "</level>\n";
}

TEST(VuXmlWriter, WritesIndentedElementsTextAndEmptyElements)
{
    VuXmlWriter writer;
    EXPECT_TRUE(writer.enter("a"));
    EXPECT_TRUE(writer.setAttribute("x", "1"));
    EXPECT_TRUE(writer.enter("b"));
    EXPECT_TRUE(writer.setValue("t"));
    EXPECT_TRUE(writer.leave());
    EXPECT_TRUE(writer.enter("c"));
    EXPECT_TRUE(writer.leave());
    EXPECT_TRUE(writer.leave());
    // The three enters are already matched by three leaves, so no element is left to close.
    EXPECT_FALSE(writer.leave());

    TextOutput out;
    EXPECT_TRUE(writer.write(out));
    // An element holding only text stays on one line, one holding elements is spread out with four
    // spaces a level, and an empty one becomes a single tag.
    EXPECT_EQ(out.mText, "<a x=\"1\">\n    <b>t</b>\n    <c />\n</a>\n");
    // The whole document goes to the stream in one call, not piece by piece.
    EXPECT_EQ(out.mWrites, 1);
}

TEST(VuXmlWriter, QuotesAndEscapesLikeTinyXml)
{
    VuXmlWriter writer;
    writer.enter("r");
    writer.setAttribute("x", "1");
    // A value with a double quote in it is wrapped in single quotes, and the double quotes inside
    // are still escaped.
    writer.setAttribute("q", "say \"hi\"");
    writer.setAttribute("e", "<&>'\x01");
    writer.setAttribute("x", "2"); // replaced in place, order kept
    writer.enter("t");
    // Control characters come out as two-digit hex references: the tab, 9, as &#x09; and 0x1f as
    // &#x1F;.
    writer.setValue("a<b&c\t\x1f");
    writer.leave();
    writer.enter("m");
    // Text beside a child element gets a line of its own, unlike the lone text in t.
    writer.setValue("one");
    writer.enter("n");
    writer.leave();
    writer.leave();
    writer.leave();
    // A second element at the top level is allowed, and it is still open when the document is
    // written.
    writer.enter("second");

    TextOutput out;
    EXPECT_TRUE(writer.write(out));
    EXPECT_EQ(out.mText,
              "<r x=\"2\" q='say &quot;hi&quot;' e=\"&lt;&amp;&gt;&apos;&#x01;\">\n"
              "    <t>a&lt;b&amp;c&#x09;&#x1F;</t>\n"
              "    <m>\n"
              "        one\n"
              "        <n />\n"
              "    </m>\n"
              "</r>\n"
              "<second />\n");
}

TEST(VuXmlWriter, TopLevelRefusesAttributesAndText)
{
    VuXmlWriter writer;
    // No element has been entered yet, so there is nothing to carry an attribute or a text.
    EXPECT_FALSE(writer.setAttribute("x", "1"));
    EXPECT_FALSE(writer.setValue("t"));
    EXPECT_FALSE(writer.leave());

    TextOutput out;
    // An empty document is no error: the write succeeds and adds no text.
    EXPECT_TRUE(writer.write(out));
    EXPECT_EQ(out.mText, "");
}

TEST(VuXmlWriter, ReportsAFailingStream)
{
    VuXmlWriter writer;
    writer.enter("a");
    TextOutput out;
    out.mFail = true;
    // The stream's refusal must come back through write, the only place where the caller can learn
    // of it.
    EXPECT_FALSE(writer.write(out));
}

TEST(VuXmlWriter, OutputParsesBack)
{
    VuXmlWriter writer;
    writer.enter("dribbo");
    writer.setAttribute("version", "1.0");
    // With both kinds of quote and angle brackets in it, the value comes back whole only if the
    // parser undoes exactly what the writer escaped.
    writer.setAttribute("odd", "a\"b'<c>");
    writer.leave();
    TextOutput out;
    writer.write(out);

    VuXmlParser parser;
    ASSERT_TRUE(parseText(parser, out.mText.c_str()));
    EXPECT_EQ(str(parser.getName()), "dribbo");
    EXPECT_EQ(str(parser.getAttribute("version")), "1.0");
    EXPECT_EQ(str(parser.getAttribute("odd")), "a\"b'<c>");
}

TEST(VuXmlParser, SelectsTheRootByName)
{
    VuXmlParser parser;
    ASSERT_TRUE(parseText(parser, kLevel));
    EXPECT_TRUE(parser.isValid());
    // The cursor starts among the top-level elements, so a child's name is not found there. Names
    // are compared with case, and a miss leaves the cursor usable for the next select.
    EXPECT_FALSE(parser.select("shape"));
    EXPECT_FALSE(parser.select("Level"));
    EXPECT_TRUE(parser.select("level"));
    EXPECT_EQ(str(parser.getName()), "level");
}

TEST(VuXmlParser, ReadsAttributesByNameAndIndex)
{
    VuXmlParser parser;
    ASSERT_TRUE(parseText(parser, kLevel));
    EXPECT_EQ(parser.getAttributeCount(), 2);
    EXPECT_EQ(str(parser.getAttribute("size")), "2");
    EXPECT_EQ(str(parser.getAttribute("missing")), "");
    EXPECT_EQ(str(parser.getAttributeName(0)), "name");
    EXPECT_EQ(str(parser.getAttribute(0)), "one");
    EXPECT_EQ(str(parser.getAttributeName(1)), "size");
    EXPECT_EQ(str(parser.getAttribute(1)), "2");
    // An index below zero, equal to the count or beyond it gives an empty string.
    EXPECT_EQ(str(parser.getAttribute(5)), "");
    EXPECT_EQ(str(parser.getAttributeName(2)), "");
    EXPECT_EQ(str(parser.getAttribute(-1)), "");
}

TEST(VuXmlParser, WalksChildrenAndComesBack)
{
    VuXmlParser parser;
    ASSERT_TRUE(parseText(parser, kLevel));
    // Nothing has been entered, so leave fails, and the cursor stays on the root for the enter
    // below.
    EXPECT_FALSE(parser.leave());

    ASSERT_TRUE(parser.enter());
    EXPECT_EQ(str(parser.getName()), "shape");
    EXPECT_EQ(str(parser.getValue()), "some text"); // white space condensed
    EXPECT_TRUE(parser.next()); // the comment is skipped
    EXPECT_EQ(str(parser.getName()), "joint");
    EXPECT_EQ(str(parser.getValue()), "");

    // No child elements: enter succeeds, and leave comes back to the joint.
    EXPECT_TRUE(parser.enter());
    // The cursor now stands on no element, yet it remembers the joint it came from. Queries give
    // empty answers and only leave leads out.
    EXPECT_FALSE(parser.isValid());
    EXPECT_EQ(str(parser.getName()), "");
    EXPECT_EQ(parser.getAttributeCount(), 0);
    EXPECT_FALSE(parser.enter());
    EXPECT_TRUE(parser.leave());
    EXPECT_EQ(str(parser.getAttribute("b")), "2");

    EXPECT_TRUE(parser.next());
    EXPECT_EQ(str(parser.getAttribute("id")), "s2");
    EXPECT_EQ(str(parser.getValue()), ""); // first child is an element

    // select searches from the first sibling, behind the cursor too.
    EXPECT_TRUE(parser.select("shape"));
    EXPECT_EQ(str(parser.getAttribute("id")), "s1");
    // A select that finds nothing keeps the cursor where it was.
    EXPECT_FALSE(parser.select("hut"));
    EXPECT_EQ(str(parser.getAttribute("id")), "s1");

    EXPECT_TRUE(parser.select("joint"));
    EXPECT_TRUE(parser.next());
    // Stepping past the last sibling does move the cursor, off the list and onto no element. The
    // leave below still finds the way to the parent.
    EXPECT_FALSE(parser.next());
    EXPECT_FALSE(parser.isValid());

    EXPECT_TRUE(parser.leave());
    EXPECT_EQ(str(parser.getName()), "level");
    EXPECT_FALSE(parser.leave());
}

TEST(VuXmlParser, FailedParseLeavesAnEmptyCursor)
{
    // In order: no text at all, a closing tag that does not match, an attribute value that never
    // ends, and text without an element.
    char const* const broken[] = {"", "<a><b></a>", "<a x=\"1></a>", "plain text"};
    for (char const* text : broken)
    {
        SCOPED_TRACE(text);
        TextInput input(text);
        // This constructor parses at once and returns nothing, so isValid is how the caller sees a
        // failure.
        VuXmlParser parser(input, (int)strlen(text));
        EXPECT_FALSE(parser.isValid());
        EXPECT_EQ(str(parser.getName()), "");
        EXPECT_EQ(str(parser.getValue()), "");
        EXPECT_EQ(str(parser.getAttribute("x")), "");
        EXPECT_EQ(str(parser.getAttribute(0)), "");
        EXPECT_EQ(parser.getAttributeCount(), 0);
        EXPECT_FALSE(parser.select("a"));
        EXPECT_FALSE(parser.enter());
        EXPECT_FALSE(parser.leave());
    }
}

TEST(VuXmlParser, ParsingAgainForgetsTheOldCursor)
{
    VuXmlParser parser;
    ASSERT_TRUE(parseText(parser, kLevel));
    ASSERT_TRUE(parser.enter());
    // The first shape holds only text, so the cursor is now two levels down and on no element. The
    // parse that follows has to clear both levels.
    ASSERT_TRUE(parser.enter());

    // A failed parse must not leave a way back into the old document.
    EXPECT_FALSE(parseText(parser, "<a>"));
    EXPECT_FALSE(parser.leave());

    ASSERT_TRUE(parseText(parser, kLevel));
    ASSERT_TRUE(parser.enter());
    // A parse that succeeds has to drop the level entered before it too, or the last leave would
    // find one.
    ASSERT_TRUE(parseText(parser, "<menu/>"));
    EXPECT_EQ(str(parser.getName()), "menu");
    EXPECT_FALSE(parser.leave());
}

TEST(VuXmlParser, ReadsADocumentLargerThanTheInlineBuffer)
{
    VuXmlWriter writer;
    writer.enter("level");
    for (int i = 0; i < 500; ++i)
    {
        writer.enter("point");
        writer.setAttribute("i", VuString() + i);
        writer.leave();
    }
    writer.leave();
    TextOutput out;
    ASSERT_TRUE(writer.write(out));
    // The 500 points take more than 10000 bytes. The check keeps the document above 4096 should
    // its text ever be made shorter.
    ASSERT_GT(out.mText.size(), 4096u);

    VuXmlParser parser;
    ASSERT_TRUE(parseText(parser, out.mText.c_str()));
    ASSERT_TRUE(parser.enter());
    int count = 0;
    // The result of next is not needed here: after the last point the cursor is invalid and the
    // loop ends.
    while (parser.isValid())
    {
        EXPECT_EQ(parser.getAttribute("i").toInt(), count);
        ++count;
        parser.next();
    }
    EXPECT_EQ(count, 500);
}

TEST(VuXmlParser, ReleasesEverythingItTook)
{
    // The inner block makes the destructors run before the second count. Both objects are
    // destroyed with a document parsed and two levels entered, so that state has to be released as
    // well.
    int before = VuGetAllocationCount();
    {
        VuXmlParser parser;
        VuXmlWriter writer;
        // Merely making the two objects raises the count by two.
        EXPECT_EQ(VuGetAllocationCount(), before + 2);
        ASSERT_TRUE(parseText(parser, kLevel));
        parser.enter();
        parser.enter();
    }
    EXPECT_EQ(VuGetAllocationCount(), before);
}

namespace
{
std::string repeat(std::string const& text, int n)
{
    std::string all;
    for (int i = 0; i < n; i++)
        all += text;
    return all;
}

std::string closers(int n)
{
    return repeat("</e>", n);
}

// Puts the inside text within the innermost of depth elements, so nested(200, nested(60)) is 260
// levels deep.
std::string nested(int depth, std::string const& inside = "")
{
    std::string text;
    for (int i = 0; i < depth; i++)
        text += "<e>";
    text += inside;
    for (int i = 0; i < depth; i++)
        text += "</e>";
    return text;
}
}

// The hidden closers sit at depth 200 with 60 levels after them, 260 in all. A count fooled by
// them would fall to 140, climb back to 200 and let the document through. In the UTF-8 case the
// byte 0xf0 starts a character of four bytes and so swallows the next three, leaving no closing
// tag to read. Empty elements inside 256 levels are still accepted, even with a /> in an attribute
// value.
TEST(VuXmlParser, DeepDocumentsAreRefusedBeforeTinyXmlRecursesIntoThem)
{
    struct Case
    {
        char const* what;
        std::string text;
        bool parses;
    } cases[] = {
        {"256 levels", nested(256), true},
        {"257 levels", nested(257), false},
        {"40000 levels", nested(40000), false},
        {"256 levels beside empty elements", nested(256, "<f/><g a='/>'/>"), true},
        // Closing tags where TinyXML does not read them must not lower the
        // count: 60 of them hidden at depth 200, then 60 levels more.
        {"closers in a comment", nested(200, "<!--" + closers(60) + "-->" + nested(60)), false},
        {"closers in CDATA", nested(200, "<![CDATA[" + closers(60) + "]]>" + nested(60)), false},
        {"closers in an attribute", nested(200, "<x v=\"" + closers(60) + "\"/>" + nested(60)), false},
        {"closers in a declaration", nested(200, "<?xml version='" + closers(60) + "'?>" + nested(60)), false},
        {"closers in unknown markup", nested(200, repeat("<!x</e>", 60) + nested(60)), false},
        {"closers inside UTF-8 characters", "\xef\xbb\xbf" + nested(200, repeat("<f>\xf0</e></f>", 60) + nested(60)),
         false},
    };
    for (Case const& c : cases)
    {
        // A refused document is a file the game cannot use: the error stream.
        gfxtest::CapturePrint print;
        support::ErrorCapture log;
        VuXmlParser parser;
        EXPECT_EQ(parseText(parser, c.text.c_str()), c.parses) << c.what;
        EXPECT_EQ(print.text(), "") << c.what;
        if (c.parses)
        {
            EXPECT_EQ(log.text(), "") << c.what;
        }
        else
        {
            EXPECT_EQ(log.text(), "XML document nested deeper than 256 elements, refused\n") << c.what;
            EXPECT_FALSE(parser.isValid()) << c.what;
        }
    }
}

// The node bound counts what TinyXML builds: every element and attribute,
// and a comment, CDATA section or text as one node whatever it holds, so
// that markup characters where TinyXML reads none cost nothing, and
// attributes cost as much as elements.
TEST(VuXmlParser, TheNodeBoundCountsTheNodesTinyXmlBuilds)
{
    // Passed to parse as its third argument, so that small documents can reach the bound.
    int const most = 1000;
    // n elements of ten attributes each.
    auto attributed = [](int n) {
        // Each element costs 11 nodes, itself and its ten attributes.
        std::string text;
        for (int i = 0; i < n; i++)
        {
            text += "<e";
            for (int k = 0; k < 10; k++)
                text += " a" + std::to_string(k) + "=\"1\"";
            text += "/>";
        }
        return text;
    };
    // The root counts too. The case just within has 1 + 90 * 11 + 9 = 1000 nodes, and one
    // attribute on its root makes 1001. With 91 elements of ten attributes it is 1002, and the
    // three cases after that come to 1001 each.
    struct Case
    {
        char const* what;
        std::string text;
        bool parses;
    } const cases[] = {
        {"a comment of signs", "<r><!--" + repeat("<=", 5000) + "--></r>", true},
        {"CDATA of signs", "<r><![CDATA[" + repeat("<=", 5000) + "]]></r>", true},
        {"an attribute value of signs", "<r v=\"" + repeat("=", 5000) + "\"/>", true},
        {"text of signs", "<r>" + repeat("=&lt;", 5000) + "</r>", true},
        {"just within, elements and attributes", "<r>" + attributed(90) + repeat("<e/>", 9) + "</r>", true},
        {"one attribute past", "<r a=\"1\">" + attributed(90) + repeat("<e/>", 9) + "</r>", false},
        {"attributes past", "<r>" + attributed(91) + "</r>", false},
        {"elements alone past", "<r>" + repeat("<e/>", most) + "</r>", false},
        {"comments past", "<r>" + repeat("<!---->", most) + "</r>", false},
        {"texts past", "<r>" + repeat("<e/>x", most / 2) + "</r>", false},
    };
    for (Case const& c : cases)
    {
        support::ErrorCapture log;
        VuXmlParser parser;
        TextInput input(c.text.c_str());
        EXPECT_EQ(parser.parse(input, int(c.text.size()), most), c.parses) << c.what;
        EXPECT_EQ(parser.markupRefused(), !c.parses) << c.what;
        // This refusal writes no line to the error stream, unlike those for depth and attributes.
        // The caller learns of it from markupRefused.
        EXPECT_EQ(log.text(), "") << c.what;
    }
}

// TinyXML checks each attribute against every one before it in its element:
// an element of thousands would hold the parse for seconds, so one of more
// than any file of the game gives an element is refused before the parse,
// with a line, wherever its attributes hide nothing.
TEST(VuXmlParser, AnElementOfTooManyAttributesIsRefusedBeforeTheParse)
{
    // Each value holds two equals signs and a pair of double quotes inside its single quotes.
    // Counting signs would find 192 in the element of 64 attributes and refuse it wrongly.
    auto element = [](int n) {
        std::string text = "<r";
        for (int i = 0; i < n; i++)
            text += " a" + std::to_string(i) + "='x=\"y\" z=1'";
        return text + "><e/></r>";
    };
    struct Case
    {
        int attributes;
        bool parses;
    } const cases[] = {{64, true}, {65, false}, {30000, false}};
    for (Case const& c : cases)
    {
        support::ErrorCapture log;
        VuXmlParser parser;
        std::string text = element(c.attributes);
        EXPECT_EQ(parseText(parser, text.c_str()), c.parses) << c.attributes;
        EXPECT_EQ(log.text(), c.parses ? "" : "XML document with an element of more than 64 attributes, refused\n")
            << c.attributes;
        // The reason is the part of the logged line between "XML document " and ", refused", and
        // it is empty after a parse that succeeds.
        EXPECT_EQ(std::string(parser.getRefusal().getCString()),
                  c.parses ? "" : "with an element of more than 64 attributes")
            << c.attributes;
    }
}

TEST(VuXmlParser, StatedSizePastTheStreamParsesWhatTheStreamHolds)
{
    // A file stream takes what it can of a read that fails: the parser must
    // not lose the document's tail that way.
    std::string text = "<level a=\"1\">" + std::string(5000, ' ') + "<b/></level>";
    std::string path = testing::TempDir() + "/vuxml-short.xml";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);

    VuFileInputStream file(path.c_str());
    ASSERT_TRUE(file.isOpen());
    VuXmlParser parser;
    // The text is 5025 bytes and the stated size 5125, so the file ends before the read is
    // satisfied. Without its tail the document would lack the closing tag and fail to parse.
    ASSERT_TRUE(parser.parse(file, int(text.size()) + 100));
    EXPECT_TRUE(parser.select("level"));
    EXPECT_EQ(str(parser.getAttribute("a")), "1");

    TextInput input(text.c_str());
    VuXmlParser fromText;
    // This stream refuses an overlong read whole instead of handing over a part, and the parser
    // must still end up with all 5025 bytes.
    EXPECT_TRUE(fromText.parse(input, int(text.size()) + 5000));
}

TEST(VuXmlParser, DocumentsPastTheSizeLimitAreRefused)
{
    gfxtest::CapturePrint print;
    support::ErrorCapture log;
    TextInput input("<a/>");
    VuXmlParser parser;
    // The stream holds four bytes, so the refusal rests on the stated size alone, one byte more
    // than 16 MiB.
    EXPECT_FALSE(parser.parse(input, 16 * 1024 * 1024 + 1));
    EXPECT_EQ(log.text(), "XML document too large (16777217 bytes), refused\n");
    EXPECT_EQ(print.text(), "");
}

// From a file, the refusal says which file it is.
TEST(VuXmlParser, RefusalsNameTheFileTheDocumentComesFrom)
{
    std::string path = testing::TempDir() + "/vuxml-huge.xml";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("<a/>", f);
    fclose(f);
    // The size is taken as told, so the file itself stays small.
    VuFileInputStream file(path.c_str());
    ASSERT_TRUE(file.isOpen());
    support::ErrorCapture log;
    VuXmlParser parser;
    EXPECT_FALSE(parser.parse(file, 16 * 1024 * 1024 + 1));
    // The same line as for a stream without a name, with the path put in before ", refused".
    EXPECT_EQ(log.text(), "XML document too large (16777217 bytes) in " + path + ", refused\n");
    remove(path.c_str());
}
