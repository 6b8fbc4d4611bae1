/*
 * Checks the byte layout of VuVertexFormat and the writing of vertices and indices into memory,
 * without asking for a GL context. A format is built field by field and handed to a VuVertexBuffer
 * with a capacity; addVertex then opens a vertex at its first field, write fills components and
 * nextField moves on. Results are read straight from the storage at the expected offsets. Both
 * kinds of buffer drop what does not fit rather than grow.
 */
#include "gfx/VuIndexBuffer.h"
#include "gfx/VuVertexBuffer.h"
#include "gfx/VuVertexFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
struct FieldSpec
{
    char const* name;
    VuVertexFormat::Type type;
    int count;
};

struct LayoutCase
{
    std::vector<FieldSpec> fields;
    std::vector<int> offsets;
    int stride;
};
}

TEST(VuVertexFormat, OffsetsAndStrides)
{
    // A field starts at a multiple of its component size, and the stride is rounded up to a
    // multiple of 4. The sprite's alpha byte ends at 11, giving 12; the body's three shorts end at
    // 20 + 6 = 26, giving 28.
    std::vector<LayoutCase> const cases = {
        // The sprite layout: bytes pack behind the floats, stride padded to 4.
        { { { "aPosition", VuVertexFormat::FLOAT, 2 }, { "aTexCoord", VuVertexFormat::UBYTE, 2 },
            { "aAlpha", VuVertexFormat::UBYTE, 1 } },
          { 0, 8, 10 }, 12 },
        // The body layout.
        { { { "aPosition", VuVertexFormat::FLOAT, 3 }, { "aTexCoord", VuVertexFormat::FLOAT, 2 },
            { "aNormal", VuVertexFormat::SHORT, 3 } },
          { 0, 12, 20 }, 28 },
        // The hose layout.
        { { { "aPosition", VuVertexFormat::FLOAT, 2 }, { "aNormal", VuVertexFormat::BYTE, 2 } }, { 0, 8 }, 12 },
        // A short after an odd byte count starts on the next even offset; a
        // float after shorts on the next multiple of 4.
        { { { "a", VuVertexFormat::UBYTE, 3 }, { "b", VuVertexFormat::USHORT, 1 },
            { "c", VuVertexFormat::SHORT, 1 }, { "d", VuVertexFormat::FLOAT, 1 } },
          { 0, 4, 6, 8 }, 12 },
        { { { "aPosition", VuVertexFormat::FLOAT, 3 } }, { 0 }, 12 },
    };
    for (LayoutCase const& c : cases)
    {
        VuVertexFormat format;
        for (FieldSpec const& f : c.fields)
            format.addField(f.name, f.type, f.count);
        ASSERT_EQ(format.getFieldCount(), int(c.fields.size()));
        for (size_t i = 0; i < c.offsets.size(); i++)
            EXPECT_EQ(format.getField(int(i)).offset, c.offsets[i]) << c.fields[i].name;
        EXPECT_EQ(format.getStride(), c.stride);
    }
}

TEST(VuVertexFormat, KeepsAtMostSixteenFields)
{
    VuVertexFormat format;
    // The seventeenth field is ignored and adds nothing to the stride: 16 floats of 4 bytes make
    // 64.
    for (int i = 0; i < 17; i++)
        format.addField("f", VuVertexFormat::FLOAT, 1);
    EXPECT_EQ(format.getFieldCount(), 16);
    EXPECT_EQ(format.getStride(), 64);
    format.reset();
    EXPECT_EQ(format.getFieldCount(), 0);
    EXPECT_EQ(format.getStride(), 0);
}

TEST(VuVertexBuffer, FloatComponentsConvertToTheFieldType)
{
    VuVertexFormat format;
    format.addField("s", VuVertexFormat::SHORT, 1);
    format.addField("b", VuVertexFormat::BYTE, 1);
    format.addField("us", VuVertexFormat::USHORT, 1);
    format.addField("ub", VuVertexFormat::UBYTE, 1);
    format.addField("f", VuVertexFormat::FLOAT, 1);

    struct Case
    {
        float c;
        int s, b, us, ub;
    };
    // Values are clamped to -1..1 for signed fields and 0..1 for unsigned ones, then scaled by the
    // type's largest value: 0.5 * 32767 is 16383.5 and gives 16383. -1 becomes -32767, not -32768,
    // which keeps the signed range symmetric.
    Case const cases[] = {
        { 1.0f, 32767, 127, 65535, 255 },
        { 2.0f, 32767, 127, 65535, 255 },
        { -1.0f, -32767, -127, 0, 0 },
        { -3.0f, -32767, -127, 0, 0 },
        { 0.0f, 0, 0, 0, 0 },
        { 0.5f, 16383, 63, 32767, 127 },     // truncated toward zero
        { -0.5f, -16383, -63, 0, 0 },
        { 0.999f, 32734, 126, 65469, 254 },
        { INFINITY, 32767, 127, 65535, 255 },
        { -INFINITY, -32767, -127, 0, 0 },
    };
    for (Case const& c : cases)
    {
        VuVertexBuffer vb;
        vb.init(format, 1);
        vb.addVertex();
        vb.write(c.c);
        vb.nextField();
        vb.write(c.c);
        vb.nextField();
        vb.write(c.c);
        vb.nextField();
        vb.write(c.c);
        vb.nextField();
        vb.write(c.c);
        unsigned char const* v = vb.getStorage();
        int16_t s;
        int8_t b;
        uint16_t us;
        uint8_t ub;
        float f;
        memcpy(&s, v + format.getField(0).offset, 2);
        memcpy(&b, v + format.getField(1).offset, 1);
        memcpy(&us, v + format.getField(2).offset, 2);
        memcpy(&ub, v + format.getField(3).offset, 1);
        memcpy(&f, v + format.getField(4).offset, 4);
        EXPECT_EQ(s, c.s) << c.c;
        EXPECT_EQ(b, c.b) << c.c;
        EXPECT_EQ(us, c.us) << c.c;
        EXPECT_EQ(ub, c.ub) << c.c;
        // The float field is neither clamped nor scaled: 2.0 and infinity come back as they went
        // in.
        EXPECT_EQ(f, c.c);
    }
}

TEST(VuVertexBuffer, WritesVerticesInFormatOrder)
{
    VuVertexFormat format;
    format.addField("aPosition", VuVertexFormat::FLOAT, 2);
    format.addField("aTexCoord", VuVertexFormat::UBYTE, 2);
    format.addField("aAlpha", VuVertexFormat::UBYTE, 1);
    VuVertexBuffer vb;
    vb.init(format, 2);
    for (int i = 0; i < 2; i++)
    {
        vb.addVertex();
        vb.write(float(i) + 0.25f, -1.5f);
        vb.nextField();
        // writeByte stores the value as it is, whereas write scales it. Two calls fill the two
        // components before nextField moves on.
        vb.writeByte(255);
        vb.writeByte(uint8_t(i));
        vb.nextField();
        vb.writeByte(200);
    }
    EXPECT_EQ(vb.getCount(), 2);
    // A vertex takes 8 + 2 + 1 = 11 bytes, padded to 12, so the second one begins at byte 12 and
    // its byte fields sit at 8, 9 and 10 from there.
    unsigned char const* second = vb.getStorage() + 12;
    float x, y;
    memcpy(&x, second, 4);
    memcpy(&y, second + 4, 4);
    EXPECT_EQ(x, 1.25f);
    EXPECT_EQ(y, -1.5f);
    EXPECT_EQ(second[8], 255);
    EXPECT_EQ(second[9], 1);
    EXPECT_EQ(second[10], 200);

    // A vertex beyond the capacity is dropped instead of written past the end.
    vb.addVertex();
    // The refused addVertex leaves no vertex open for writing, so these components are dropped as
    // well.
    vb.write(9.0f, 9.0f);
    EXPECT_EQ(vb.getCount(), 2);

    vb.clear();
    EXPECT_EQ(vb.getCount(), 0);
    EXPECT_EQ(vb.getCapacity(), 2);
}

// Raw vertices come after the ones written field by field, all of a batch or
// none, and a field write after them does not land inside them.
TEST(VuVertexBuffer, RawVerticesAreAddedWholeOrNotAtAll)
{
    VuVertexFormat format;
    format.addField("aPosition", VuVertexFormat::FLOAT, 2);
    VuVertexBuffer vb;
    vb.init(format, 5);
    vb.addVertex();
    vb.write(1.0f, 2.0f);
    // One written vertex of 8 bytes lies in front, so the raw block begins at byte 8. The count
    // rises by three at once, before the caller has filled anything in.
    unsigned char* raw = vb.addRawVertices(3);
    ASSERT_EQ(raw, vb.getStorage() + 8);
    EXPECT_EQ(vb.getCount(), 4);
    vb.write(7.0f); // no field pass open: dropped
    float x;
    memcpy(&x, raw, 4);
    EXPECT_NE(x, 7.0f);
    EXPECT_EQ(vb.addRawVertices(2), nullptr) << "two more do not fit in five";
    EXPECT_EQ(vb.getCount(), 4);
    EXPECT_EQ(vb.addRawVertices(-1), nullptr);
    EXPECT_NE(vb.addRawVertices(1), nullptr);
    EXPECT_EQ(vb.getCount(), 5);

    VuVertexBuffer empty;
    EXPECT_EQ(empty.addRawVertices(1), nullptr);
}

TEST(VuVertexBuffer, LockAndUnlockWithoutBufferObjectChangeNothing)
{
    VuVertexFormat format;
    format.addField("aPosition", VuVertexFormat::FLOAT, 2);
    VuVertexBuffer vb;
    vb.init(format, 4);
    vb.addVertex();
    vb.write(1.0f, 2.0f);
    unsigned char* data = vb.getData();
    // Without a buffer object, unlock merely closes the open write pass, and lock keeps the
    // vertices already there. The next addVertex opens a new pass behind them.
    vb.unlock();
    EXPECT_EQ(vb.getData(), data);
    EXPECT_FALSE(vb.isWritePassOpen());
    vb.lock();
    EXPECT_EQ(vb.getData(), data);
    EXPECT_EQ(vb.getCount(), 1);
    // Writing goes on into the same storage.
    vb.addVertex();
    vb.write(3.0f, 4.0f);
    float x;
    memcpy(&x, vb.getStorage() + 8, 4);
    EXPECT_EQ(x, 3.0f);
}

TEST(VuIndexBuffer, QuadsAndTriangles)
{
    VuIndexBuffer ib;
    ib.init(12);
    ib.quad(0, 1, 2, 3);
    ib.triangle(4, 5, 6);
    // A quad becomes two triangles sharing the diagonal between its first and third corners: 0, 1,
    // 2 and 2, 3, 0. The capacity counts indices, so with nine of twelve used a quad's six no
    // longer fit but a triangle's three do.
    uint16_t const expected[] = { 0, 1, 2, 2, 3, 0, 4, 5, 6 };
    ASSERT_EQ(ib.getCount(), 9);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(ib.getData()[i], expected[i]);
    // A quad that no longer fits is dropped whole; a triangle still fits.
    ib.quad(7, 8, 9, 10);
    EXPECT_EQ(ib.getCount(), 9);
    ib.triangle(7, 8, 9);
    EXPECT_EQ(ib.getCount(), 12);
    ib.clear();
    EXPECT_EQ(ib.getCount(), 0);
    // Capacity 0 is allowed: there is no memory, and a later triangle is dropped instead of
    // written through a null pointer.
    ib.init(0);
    EXPECT_EQ(ib.getData(), nullptr);
    ib.triangle(0, 1, 2);
    EXPECT_EQ(ib.getCount(), 0);
}

// NaN fails every range test; the integer fields get 0 rather than a
// conversion without a defined result.
TEST(VuVertexBuffer, NanBecomesZeroInIntegerFields)
{
    VuVertexFormat format;
    format.addField("s", VuVertexFormat::SHORT, 1);
    format.addField("b", VuVertexFormat::BYTE, 1);
    format.addField("us", VuVertexFormat::USHORT, 1);
    format.addField("ub", VuVertexFormat::UBYTE, 1);
    VuVertexBuffer vb;
    vb.init(format, 1);
    vb.addVertex();
    for (int i = 0; i < 4; i++)
    {
        // addVertex already stands on the first field, so the step to the next one is left out
        // before the first write.
        if (i > 0)
            vb.nextField();
        vb.write(NAN);
    }
    unsigned char const* v = vb.getStorage();
    // Byte sizes in field order. Checking byte by byte suits both widths, since an integer 0
    // consists of zero bytes.
    int sizes[4] = { 2, 1, 2, 1 };
    for (int f = 0; f < 4; f++)
    {
        for (int i = 0; i < sizes[f]; i++)
            EXPECT_EQ(v[format.getField(f).offset + i], 0) << "field " << f;
    }
}
