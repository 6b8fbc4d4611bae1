/*
 * Checks a string property bag: an ordered list of key/value pairs that is first filled with a
 * schema of defaults and then overwritten from XML attributes. The helpers turn the bag into
 * standard strings, so a test can compare the whole key order in one step and look up values one
 * by one. The tests go from adding, lookup and clearing to XML reading, and end with a round trip
 * through writer and parser. Throughout, adding may create a key, while setting and reading XML
 * only change keys already there.
 */
#include "game/world/PropertyBag.h"

#include "base/VuMemory.h"
#include "base/VuMemoryStream.h"
#include "base/VuXmlParser.h"
#include "base/VuXmlWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Collects the keys in stored order, so comparing the result checks count, order and spelling
// together.
std::vector<std::string> keys(PropertyBag const& bag)
{
    std::vector<std::string> out;
    for (Property const* p : bag.properties)
        out.push_back(p->key.getCString());
    return out;
}

// A missing key gives "" just as an empty value does, so tests that must tell them apart also
// compare keys().
std::string value(PropertyBag const& bag, char const* key)
{
    return bag.getString(key).getCString();
}

// A rope's schema: what its constructor adds.
void addRopeSchema(PropertyBag& bag)
{
    bag.add("pos", "0.0 0.0");
    bag.add("size", "0.5");
    bag.add("type", "0");
}

// Parses the text and makes its root element current.
bool parse(VuXmlParser& parser, char const* text)
{
    VuMemoryStream<1024> stream;
    stream.writeInternal(text, strlen(text));
    // The length leaves out the terminating zero, so the parser is given only the XML text.
    return parser.parse(stream, int(strlen(text))) && parser.isValid();
}
} // namespace

TEST(PropertyBagTest, AddKeepsOrderAndReplacesInPlace)
{
    PropertyBag bag;
    EXPECT_EQ(bag.getCount(), 0);
    EXPECT_EQ(value(bag, "pos"), "");

    addRopeSchema(bag);
    bag.add("size", "2.0"); // existing key: same slot, new value
    bag.add("extra", "");   // new key: appended last, empty value kept
    EXPECT_EQ(keys(bag), (std::vector<std::string>{ "pos", "size", "type", "extra" }));
    EXPECT_EQ(value(bag, "size"), "2.0");
    EXPECT_EQ(value(bag, "extra"), "");
    EXPECT_EQ(value(bag, "never"), "");
}

TEST(PropertyBagTest, KeysCompareExactly)
{
    PropertyBag bag;
    bag.add("layer", "3");
    bag.add("Layer", "5");
    bag.add("layer ", "7");
    EXPECT_EQ(bag.getCount(), 3);
    EXPECT_EQ(value(bag, "layer"), "3");
    EXPECT_EQ(value(bag, "Layer"), "5");
    EXPECT_EQ(value(bag, "layer "), "7");
    // "lay" is a prefix of a stored key and "layers" extends one, so a prefix match in either
    // direction would show up here.
    EXPECT_EQ(value(bag, "lay"), "");
    EXPECT_EQ(value(bag, "layers"), "");
}

TEST(PropertyBagTest, SetStringOnlyChangesExistingKeys)
{
    PropertyBag bag;
    addRopeSchema(bag);
    bag.setString("type", "2");
    bag.setString("colour", "red");
    // Differs from "type" only in case; a match that ignored case would leave "9" instead of "2".
    bag.setString("Type", "9");
    EXPECT_EQ(keys(bag), (std::vector<std::string>{ "pos", "size", "type" }));
    EXPECT_EQ(value(bag, "type"), "2");
    EXPECT_EQ(value(bag, "colour"), "");
}

TEST(PropertyBagTest, ClearEmptiesAndFreesEveryPair)
{
    // Taken before the inner scope opens and compared after it closes, so the bag's destructor has
    // run by then.
    int before = VuGetAllocationCount();
    {
        PropertyBag bag;
        addRopeSchema(bag);
        bag.add("a long key that does not fit inline in a string", "and a long value that needs its own block");
        int capacity = bag.properties.getCapacity();
        bag.clear();
        EXPECT_EQ(bag.getCount(), 0);
        EXPECT_EQ(bag.properties.getCapacity(), capacity); // storage kept for the refill
        EXPECT_EQ(value(bag, "pos"), "");
        EXPECT_EQ(value(bag, "a long key that does not fit inline in a string"), "");
        addRopeSchema(bag);
        EXPECT_EQ(value(bag, "size"), "0.5");
    }
    EXPECT_EQ(VuGetAllocationCount(), before);
}

TEST(PropertyBagTest, ReadXmlOverwritesOnlyKnownKeys)
{
    struct Case
    {
        char const* what;
        char const* xml;
        std::vector<std::string> values; // pos, size, type afterwards
    } cases[] = {
        { "unknown attribute dropped", "<liana pos=\"1.5 -2.0\" colour=\"red\" size=\"0.8\"/>",
          { "1.5 -2.0", "0.8", "0" } },
        { "no attributes", "<liana/>", { "0.0 0.0", "0.5", "0" } },
        { "empty value taken", "<liana type=\"\"/>", { "0.0 0.0", "0.5", "" } },
        { "case matters", "<liana Pos=\"9 9\" SIZE=\"9\"/>", { "0.0 0.0", "0.5", "0" } },
        { "document order", "<liana type=\"3\" pos=\"  1.5   -2 \"/>", { "  1.5   -2 ", "0.5", "3" } },
    };
    for (Case const& c : cases)
    {
        VuXmlParser parser;
        ASSERT_TRUE(parse(parser, c.xml)) << c.what;
        // A fresh bag for each case, so untouched keys show the defaults and not values from the
        // case before.
        PropertyBag bag;
        addRopeSchema(bag);
        bag.readXml(parser);
        EXPECT_EQ(keys(bag), (std::vector<std::string>{ "pos", "size", "type" })) << c.what;
        EXPECT_EQ(value(bag, "pos"), c.values[0]) << c.what;
        EXPECT_EQ(value(bag, "size"), c.values[1]) << c.what;
        EXPECT_EQ(value(bag, "type"), c.values[2]) << c.what;
        EXPECT_STREQ(parser.getName().getCString(), "liana") << c.what; // the cursor stayed
    }
}

TEST(PropertyBagTest, WriteThenReadRestoresEveryValue)
{
    PropertyBag saved;
    addRopeSchema(saved);
    saved.setString("pos", "-1.33333 0.25");
    // Quotes, ampersand and angle brackets have special meaning in XML, so they survive only if
    // writing escapes them and reading undoes it.
    saved.setString("size", "say \"hi\" & <bye>");
    // The loading bag starts with "0" here, so the empty value must really be written and read
    // back to replace it.
    saved.setString("type", "");

    VuXmlWriter writer;
    writer.enter("liana");
    saved.writeXml(writer);
    writer.leave();
    VuMemoryStream<1024> out;
    ASSERT_TRUE(writer.write(out));
    std::string text(out.getData(), size_t(out.getSize()));
    // Attributes come out in bag order.
    EXPECT_LT(text.find("pos="), text.find("size="));
    EXPECT_LT(text.find("size="), text.find("type="));

    VuXmlParser parser;
    ASSERT_TRUE(parse(parser, text.c_str())) << text;
    PropertyBag loaded;
    // The schema has to come first: readXml drops unknown attributes, so a bag without these keys
    // would stay empty.
    addRopeSchema(loaded);
    loaded.readXml(parser);
    EXPECT_EQ(keys(loaded), keys(saved));
    for (Property const* p : saved.properties)
        EXPECT_EQ(value(loaded, p->key.getCString()), p->value.getCString()) << p->key.getCString();
}
