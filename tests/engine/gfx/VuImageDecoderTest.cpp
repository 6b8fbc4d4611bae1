/*
 * Builds small PNG and JPEG files in memory, puts them in a byte stream and checks what the two
 * decoders make of them. For PNG, the expected bytes are worked out from the same spec that made
 * the file, without going through the decoder; JPEG loses detail, so its pixels are compared
 * within a tolerance. Constructing a decoder takes in the size from the header, and a later decode
 * call fills the caller's buffer. Refused or damaged files have to give a false return and a text
 * from getProblem, with nothing printed. Several tests also compare the bytes taken from the
 * stream or the count of live allocations before and after.
 */
#include "GfxTestSupport.h"
#include "ImageFixtures.h"

#include "base/VuMemory.h"
#include "base/VuMemoryStream.h"
#include "gfx/VuJpegDecoder.h"
#include "gfx/VuPngDecoder.h"

#include <cstdlib>
#include <cstring>
#include <zlib.h>
#include <string>
#include <vector>

using gfxtest::PngSpec;

namespace
{
// An empty vector may give a null data pointer, so nothing is written for it.
void fill(VuMemoryStream<16>& stream, std::vector<unsigned char> const& bytes)
{
    if (!bytes.empty())
        stream.writeBuffer(bytes.data(), bytes.size());
}

// Brings a sample of any PNG depth to 0..255. Sixteen bits keep the high byte, so 0x80ff gives
// 0x80, or 128. Below eight bits the largest value maps to 255: a 4-bit 5 gives 5 * 255 / 15 = 85,
// and a 1-bit 1 gives 255. The division leaves no remainder at depths 1, 2 and 4, since 1, 3 and
// 15 divide 255.
int scaleSample(int v, int bitDepth)
{
    if (bitDepth == 16)
        return v >> 8;
    if (bitDepth == 8)
        return v;
    return v * 255 / ((1 << bitDepth) - 1);
}

// What the decoder should give for a fixture: 8-bit RGB, or RGBA when the
// file has alpha or a tRNS chunk.
std::vector<int> expectedPixels(PngSpec const& spec, bool& alpha)
{
    // Alpha is settled for the whole image, so one transparent grey value or one palette alpha
    // gives every pixel a fourth byte.
    alpha = spec.colorType == PNG_COLOR_TYPE_GRAY_ALPHA || spec.colorType == PNG_COLOR_TYPE_RGB_ALPHA ||
            !spec.paletteAlpha.empty() || spec.greyTransparent;
    int in = gfxtest::pngChannels(spec.colorType);
    std::vector<int> out;
    for (int p = 0; p < spec.width * spec.height; p++)
    {
        // Samples lie interleaved, one int a channel, so pixel p starts at p * in; a palette image
        // has one index for each pixel.
        int const* s = &spec.samples[size_t(p) * in];
        int r = 0, g = 0, b = 0, a = 255;
        switch (spec.colorType)
        {
        case PNG_COLOR_TYPE_GRAY:
            r = g = b = scaleSample(s[0], spec.bitDepth);
            // The key is compared with the raw sample before scaling, as tRNS states it in the
            // file's own bit depth.
            if (spec.greyTransparent && s[0] == spec.greyTransparentValue)
                a = 0;
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            r = g = b = scaleSample(s[0], spec.bitDepth);
            a = scaleSample(s[1], spec.bitDepth);
            break;
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_RGB_ALPHA:
            r = scaleSample(s[0], spec.bitDepth);
            g = scaleSample(s[1], spec.bitDepth);
            b = scaleSample(s[2], spec.bitDepth);
            // Four channels tell RGBA from plain RGB, which keeps a at 255 and has no s[3] to
            // read.
            if (in == 4)
                a = scaleSample(s[3], spec.bitDepth);
            break;
        default:
            r = spec.palette[s[0]].red;
            g = spec.palette[s[0]].green;
            b = spec.palette[s[0]].blue;
            // The alpha list may be shorter than the palette; an index past its end keeps 255.
            if (size_t(s[0]) < spec.paletteAlpha.size())
                a = spec.paletteAlpha[s[0]];
            break;
        }
        out.push_back(r);
        out.push_back(g);
        out.push_back(b);
        if (alpha)
            out.push_back(a);
    }
    return out;
}

// Makes repeatable test samples. The i / 3 term adds one more every third sample, so the values
// don't simply climb by the step: with modulo 256 and step 37 they run 0, 37, 74, then 111 + 1 =
// 112, and sample 7 is 259 + 2 = 261, which wraps to 5.
std::vector<int> pattern(int count, int modulo, int step)
{
    std::vector<int> samples;
    for (int i = 0; i < count; i++)
        samples.push_back((i * step + i / 3) % modulo);
    return samples;
}

struct PngCase
{
    // Printed with a failed check, to tell which case of the table it was.
    char const* what;
    PngSpec spec;
};

std::vector<PngCase> pngCases()
{
    std::vector<png_color> const palette = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 10, 20, 30 } };
    // Each sample count has to be width * height * channels, because expectedPixels indexes that
    // far: 3 by 2 RGBA needs 24, and 9 by 9 RGBA needs 324.
    std::vector<PngCase> cases;
    cases.push_back({ "RGBA 8-bit", gfxtest::pngSpec(3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, pattern(24, 256, 37)) });
    cases.push_back({ "RGB 8-bit", gfxtest::pngSpec(3, 2, PNG_COLOR_TYPE_RGB, 8, false, pattern(18, 256, 53)) });
    cases.push_back({ "palette", gfxtest::pngSpec(5, 3, PNG_COLOR_TYPE_PALETTE, 2, false, pattern(15, 4, 1), palette) });
    PngSpec paletteAlpha = gfxtest::pngSpec(5, 3, PNG_COLOR_TYPE_PALETTE, 8, false, pattern(15, 4, 1), palette);
    paletteAlpha.paletteAlpha = { 0, 128, 255 }; // entry 3 stays opaque
    cases.push_back({ "palette with tRNS", paletteAlpha });
    // Widths are chosen so that a packed row ends inside a byte: 7 pixels of 4 bits take 28 bits,
    // and 9 pixels of 1 bit run one bit into a second byte.
    cases.push_back({ "grey 4-bit", gfxtest::pngSpec(7, 2, PNG_COLOR_TYPE_GRAY, 4, false, pattern(14, 16, 5)) });
    cases.push_back({ "grey 1-bit", gfxtest::pngSpec(9, 2, PNG_COLOR_TYPE_GRAY, 1, false, pattern(18, 2, 1)) });
    // The value 50 stands at samples 1, 3 and 5, and those three pixels must come out with alpha 0
    // while their grey stays 50.
    PngSpec greyKey = gfxtest::pngSpec(4, 2, PNG_COLOR_TYPE_GRAY, 8, false, { 0, 50, 100, 50, 200, 50, 255, 7 });
    greyKey.greyTransparent = true;
    greyKey.greyTransparentValue = 50;
    cases.push_back({ "grey with tRNS", greyKey });
    cases.push_back({ "grey+alpha", gfxtest::pngSpec(3, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, pattern(18, 256, 71)) });
    // Interlacing works on tiles of 8 by 8 pixels. Nine is one more than a tile, so the passes
    // also have to cope with tiles cut off at the right and bottom edges.
    cases.push_back({ "interlaced RGBA", gfxtest::pngSpec(9, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, pattern(324, 256, 13)) });
    cases.push_back({ "interlaced palette", gfxtest::pngSpec(11, 6, PNG_COLOR_TYPE_PALETTE, 4, true, pattern(66, 4, 3), palette) });
    // Step 4099 is 0x1003, so the low bytes aren't zero and have to be dropped rather than carried
    // into the result.
    cases.push_back({ "RGBA 16-bit", gfxtest::pngSpec(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, pattern(16, 65536, 4099)) });
    cases.push_back({ "grey 16-bit", gfxtest::pngSpec(3, 1, PNG_COLOR_TYPE_GRAY, 16, false, { 0, 0x80ff, 0xffff }) });
    return cases;
}
}

// Runs each case of pngCases through the decoder and compares every byte with expectedPixels. The
// size, alpha flag and row length are checked before decode, as a caller needs them to size its
// buffer.
TEST(VuPngDecoder, ColourTypesDecodeToEightBitRgbOrRgba)
{
    for (PngCase const& c : pngCases())
    {
        std::vector<unsigned char> file = gfxtest::makePng(c.spec);
        ASSERT_FALSE(file.empty()) << c.what;
        bool alpha = false;
        // Sets alpha as well as giving the pixels, so it has to run before the checks that use
        // alpha.
        std::vector<int> expected = expectedPixels(c.spec, alpha);

        VuMemoryStream<16> stream;
        fill(stream, file);
        VuPngDecoder decoder(stream, file.size());
        ASSERT_TRUE(decoder.isValid()) << c.what;
        EXPECT_EQ(decoder.getWidth(), c.spec.width) << c.what;
        EXPECT_EQ(decoder.getHeight(), c.spec.height) << c.what;
        EXPECT_EQ(decoder.hasAlpha(), alpha) << c.what;
        // Rows are packed without padding: 3 RGB pixels take 9 bytes, not 12.
        EXPECT_EQ(decoder.getRowBytes(), (unsigned long)(c.spec.width * (alpha ? 4 : 3))) << c.what;

        // Sixteen bytes more than the image needs, all 0xcd, so that a write beyond the last pixel
        // shows up in the byte right after it.
        std::vector<unsigned char> buffer(expected.size() + 16, 0xcd);
        ASSERT_TRUE(decoder.decode(buffer.data(), false)) << c.what;
        for (size_t i = 0; i < expected.size(); i++)
            ASSERT_EQ(int(buffer[i]), expected[i]) << c.what << " at byte " << i;
        EXPECT_EQ(buffer[expected.size()], 0xcd) << c.what << ": wrote past the image";
    }
}

// Grey samples spread to three equal bytes, so a row of two pixels takes 6 bytes. Flipped, the
// file's last row (30, 31) starts at byte 0, the middle row at byte 6 and the first row (10, 11)
// at byte 12, while the order within a row stays as it was.
TEST(VuPngDecoder, FlipPutsTheFirstRowLast)
{
    PngSpec spec = gfxtest::pngSpec(2, 3, PNG_COLOR_TYPE_GRAY, 8, false, { 10, 11, 20, 21, 30, 31 });
    std::vector<unsigned char> file = gfxtest::makePng(spec);
    VuMemoryStream<16> stream;
    fill(stream, file);
    VuPngDecoder decoder(stream, file.size());
    std::vector<unsigned char> buffer(2 * 3 * 3);
    ASSERT_TRUE(decoder.decode(buffer.data(), true));
    EXPECT_EQ(buffer[0], 30);
    EXPECT_EQ(buffer[3], 31);
    EXPECT_EQ(buffer[6], 20);
    EXPECT_EQ(buffer[12], 10);
    EXPECT_EQ(buffer[15], 11);
    // The image is read once.
    EXPECT_FALSE(decoder.decode(buffer.data(), false));
}

// Text in place of a PNG must be refused after the 8 signature bytes, so the rest of the stream is
// still there for whoever owns it. The sizes are 0 then, and decode returns false.
TEST(VuPngDecoder, NotAPngReadsOnlyTheSignature)
{
    std::string text = "this is plainly not a PNG file";
    VuMemoryStream<16> stream;
    stream.writeBuffer(text.data(), text.size());
    VuPngDecoder decoder(stream, text.size());
    EXPECT_FALSE(decoder.isValid());
    EXPECT_EQ(decoder.getWidth(), 0);
    EXPECT_EQ(decoder.getHeight(), 0);
    unsigned char buffer[64];
    EXPECT_FALSE(decoder.decode(buffer, false));
    EXPECT_EQ(stream.getBytesRead(), 8);

    // A stated length of 0 isn't even enough for the signature.
    VuMemoryStream<16> empty;
    VuPngDecoder none(empty, 0);
    EXPECT_FALSE(none.isValid());
}

// Cuts the same file at three places and expects decode to fail with a reason, and with every
// counted block given back.
TEST(VuPngDecoder, TruncatedFilesFailWithoutLeaks)
{
    PngSpec spec = gfxtest::pngSpec(16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, pattern(1024, 256, 97));
    std::vector<unsigned char> file = gfxtest::makePng(spec);
    gfxtest::CapturePrint capture;
    int baseline = VuGetAllocationCount();
    // Cut in the image data, then in the header.
    for (size_t keep : { file.size() - 20, size_t(40), size_t(20) })
    {
        // The signature and the IHDR chunk take 8 + 25 = 33 bytes. Keeping 40 therefore leaves a
        // whole IHDR and 7 bytes of the next chunk, and keeping 20 ends inside IHDR, after the
        // width. Taking 20 off the end removes the 12 bytes of IEND and the tail of the chunk
        // before it.
        std::vector<unsigned char> cut(file.begin(), file.begin() + keep);
        {
            VuMemoryStream<16> stream;
            fill(stream, cut);
            VuPngDecoder decoder(stream, cut.size());
            std::vector<unsigned char> buffer(16 * 16 * 4);
            EXPECT_FALSE(decoder.decode(buffer.data(), false)) << keep;
            // The reason is the caller's to say, naming the file.
            EXPECT_GT(decoder.getProblem().getLength(), 0) << keep;
        }
        // Counted after the inner block closes, since the decoder and the stream have to be
        // destroyed before the number can be back at the baseline.
        EXPECT_EQ(VuGetAllocationCount(), baseline) << keep;
    }
    EXPECT_EQ(capture.text(), "");
}

// The count has to rise by more than one block while the decoder lives, and be back at the
// baseline once it is gone.
TEST(VuPngDecoder, UsesTheCountedAllocator)
{
    PngSpec spec = gfxtest::pngSpec(4, 4, PNG_COLOR_TYPE_RGB, 8, false, pattern(48, 256, 11));
    std::vector<unsigned char> file = gfxtest::makePng(spec);
    VuMemoryStream<16> stream;
    fill(stream, file);
    // Taken after the stream is filled, so that whatever the stream holds is on both sides of the
    // comparison.
    int baseline = VuGetAllocationCount();
    {
        VuPngDecoder decoder(stream, file.size());
        EXPECT_GT(VuGetAllocationCount(), baseline + 1); // libpng's blocks, not just ours
        std::vector<unsigned char> buffer(4 * 4 * 3);
        EXPECT_TRUE(decoder.decode(buffer.data(), false));
    }
    EXPECT_EQ(VuGetAllocationCount(), baseline);
}

// The file itself is tiny, one row of 1-bit pixels, but its stated width is over the limit. The
// decoder then reports width 0, yet the message still gives the size from the header. Decode has
// to return before it writes: a row of 9000 RGB pixels would take 27000 bytes and the buffer has
// 16.
TEST(VuPngDecoder, RefusesHugeImages)
{
    PngSpec spec = gfxtest::pngSpec(9000, 1, PNG_COLOR_TYPE_GRAY, 1, false, std::vector<int>(9000, 1));
    std::vector<unsigned char> file = gfxtest::makePng(spec);
    gfxtest::CapturePrint capture;
    VuMemoryStream<16> stream;
    fill(stream, file);
    VuPngDecoder decoder(stream, file.size());
    EXPECT_FALSE(decoder.isValid());
    EXPECT_EQ(decoder.getWidth(), 0);
    unsigned char buffer[16];
    EXPECT_FALSE(decoder.decode(buffer, false));
    EXPECT_STREQ(decoder.getProblem().getCString(), "too large: 9000 x 1");
    EXPECT_EQ(capture.text(), "");
}

namespace
{
// Left half red, right half blue, top rows white: 16 by 16.
std::vector<unsigned char> jpegPixels()
{
    std::vector<unsigned char> rgb(16 * 16 * 3);
    for (int y = 0; y < 16; y++)
    {
        for (int x = 0; x < 16; x++)
        {
            // The colours change at x = 8 and y = 8, on the edges of JPEG's 8 by 8 blocks, which
            // keeps the areas flat and their decoded colours near the originals.
            unsigned char* p = &rgb[(y * 16 + x) * 3];
            if (y < 8)
            {
                p[0] = p[1] = p[2] = 255;
            }
            else
            {
                p[0] = x < 8 ? 255 : 0;
                p[1] = 0;
                p[2] = x < 8 ? 0 : 255;
            }
        }
    }
    return rgb;
}

// JPEG doesn't keep exact values, so each channel may be off by up to 12: for 255, a 243 passes
// and a 242 fails.
bool close(unsigned char const* p, int r, int g, int b)
{
    return abs(p[0] - r) <= 12 && abs(p[1] - g) <= 12 && abs(p[2] - b) <= 12;
}
}

// Samples one point in each coloured area, once in file order and once flipped.
TEST(VuJpegDecoder, DecodesRgbRows)
{
    std::vector<unsigned char> file = gfxtest::makeJpeg(16, 16, jpegPixels());
    for (bool flip : { false, true })
    {
        VuMemoryStream<16> stream;
        fill(stream, file);
        VuJpegDecoder decoder(stream, file.size());
        ASSERT_EQ(decoder.getWidth(), 16);
        ASSERT_EQ(decoder.getHeight(), 16);
        std::vector<unsigned char> buffer(16 * 16 * 3);
        ASSERT_TRUE(decoder.decode(buffer.data(), flip));
        // Row 2 lies in the white upper half and row 13 in the coloured lower half. Flipping moves
        // row y to 15 - y, so the two change places.
        int top = flip ? 13 : 2;
        int bottom = flip ? 2 : 13;
        EXPECT_TRUE(close(&buffer[(top * 16 + 2) * 3], 255, 255, 255)) << flip;
        EXPECT_TRUE(close(&buffer[(bottom * 16 + 2) * 3], 255, 0, 0)) << flip;
        EXPECT_TRUE(close(&buffer[(bottom * 16 + 13) * 3], 0, 0, 255)) << flip;
        EXPECT_LE(stream.getBytesRead(), int(file.size()));
    }
}

// The stream goes on after the image, as it would with several things packed in one. libjpeg likes
// to read ahead in blocks, so the decoder has to stop at the stated length or it would swallow
// part of the tail.
TEST(VuJpegDecoder, NeverReadsPastTheStatedLength)
{
    std::vector<unsigned char> file = gfxtest::makeJpeg(16, 16, jpegPixels());
    std::string tail = "what follows the image in the same stream";
    VuMemoryStream<16> stream;
    fill(stream, file);
    stream.writeBuffer(tail.data(), tail.size());
    {
        // The decoder is gone before the stream is looked at, so anything its destructor might
        // read would count too.
        VuJpegDecoder decoder(stream, file.size());
        std::vector<unsigned char> buffer(16 * 16 * 3);
        EXPECT_TRUE(decoder.decode(buffer.data(), false));
    }
    EXPECT_LE(stream.getBytesRead(), int(file.size()));
    // Skip whatever of the image libjpeg left, then the tail is intact.
    std::vector<char> rest(file.size() - size_t(stream.getBytesRead()));
    // Nothing is left to skip when the decoder took the image to its last byte.
    if (!rest.empty())
    {
        ASSERT_TRUE(stream.readBuffer(rest.data(), rest.size()));
    }
    std::vector<char> after(tail.size());
    ASSERT_TRUE(stream.readBuffer(after.data(), after.size()));
    EXPECT_EQ(std::string(after.begin(), after.end()), tail);
}

// The whole file is in the stream and just the stated length is 60 bytes short, so the failure
// shows that the decoder goes by the length and not by the end of the stream. For libjpeg an early
// end is a warning, after which it can carry on with filler; here decode must return false and
// give that warning as the problem.
TEST(VuJpegDecoder, ShortStatedLengthFailsTheDecode)
{
    std::vector<unsigned char> file = gfxtest::makeJpeg(16, 16, jpegPixels());
    gfxtest::CapturePrint capture;
    VuMemoryStream<16> stream;
    fill(stream, file);
    VuJpegDecoder decoder(stream, file.size() - 60);
    ASSERT_EQ(decoder.getWidth(), 16);
    std::vector<unsigned char> buffer(16 * 16 * 3);
    EXPECT_FALSE(decoder.decode(buffer.data(), false));
    EXPECT_LE(stream.getBytesRead(), int(file.size() - 60));
    EXPECT_NE(std::string(decoder.getProblem().getCString()).find("Premature end"), std::string::npos)
        << decoder.getProblem().getCString();
    EXPECT_EQ(capture.text(), "");
}

// A header that can't be read and one that states too large a size both leave the size at 0, and
// decode must fail without touching its 16-byte buffer.
TEST(VuJpegDecoder, BrokenOrHugeHeadersGiveSizeZero)
{
    gfxtest::CapturePrint capture;
    {
        std::string text = "no JPEG here, only text";
        VuMemoryStream<16> stream;
        stream.writeBuffer(text.data(), text.size());
        VuJpegDecoder decoder(stream, text.size());
        EXPECT_EQ(decoder.getWidth(), 0);
        EXPECT_EQ(decoder.getHeight(), 0);
        unsigned char buffer[16];
        EXPECT_FALSE(decoder.decode(buffer, false));
        EXPECT_NE(std::string(decoder.getProblem().getCString()).find("Not a JPEG file"), std::string::npos);
    }
    {
        // 8200 by 8 is 65600 pixels, far fewer than the 4096 by 1600 image whose header is
        // accepted in the scan test, so it is the length of a side that is refused here, not the
        // area.
        std::vector<unsigned char> big = gfxtest::makeJpeg(8200, 8, std::vector<unsigned char>(8200 * 8 * 3, 90));
        VuMemoryStream<16> stream;
        fill(stream, big);
        VuJpegDecoder decoder(stream, big.size());
        EXPECT_EQ(decoder.getWidth(), 0);
        unsigned char buffer[16];
        EXPECT_FALSE(decoder.decode(buffer, false));
        EXPECT_STREQ(decoder.getProblem().getCString(), "too large: 8200 x 8");
    }
    EXPECT_EQ(capture.text(), "");
}

// libjpeg reads every scan of a progressive image before its first row, and
// each may be valid: a file of a million tiny scans held the game a minute.
// Past the bound the image is refused by its count of scans, whatever the
// time it took; the size its header gives is known before any scan is read.
TEST(VuJpegDecoder, AnImageOfMoreScansThanAnyPictureNeedsIsRefusedByItsCount)
{
    // The bounds are written out in these texts, so a change to the decoder's limits has to be
    // made here too.
    char const* tooMany = "more than the 64 scans an image may take";
    // Two bounds work side by side. For the 4096 by 1600 case the count of scans is just allowed,
    // but the work adds up: 24 times 256 Ki blocks is 6144 Ki, 61 scans of 100 Ki come to 6100 Ki,
    // and one more makes 6200 Ki.
    char const* tooLarge = "scans that go over more than 24 times the pixels of the largest image";
    struct Case
    {
        int scans;
        int width, height;
        char const* problem; // "" when it decodes
    } const cases[] = {
        { 10, 8, 8, "" },
        { VuJpegDecoder::MAX_SCANS, 8, 8, "" },
        { VuJpegDecoder::MAX_SCANS + 1, 8, 8, tooMany },
        { 128, 8, 8, tooMany },
        // 100 Ki blocks a scan: the 62nd scan passes 24 planes of 256 Ki.
        { VuJpegDecoder::MAX_SCANS, 4096, 1600, tooLarge },
    };
    for (Case const& c : cases)
    {
        std::vector<unsigned char> file = gfxtest::makeManyScanJpeg(c.scans, c.width, c.height);
        gfxtest::CapturePrint capture;
        VuMemoryStream<16> stream;
        fill(stream, file);
        VuJpegDecoder decoder(stream, file.size());
        // Holds for the refused cases as well: the constructor reads the header, and the scans are
        // counted later, in decode.
        EXPECT_EQ(decoder.getWidth(), c.width) << c.scans;
        std::vector<unsigned char> buffer(size_t(c.width) * c.height * 3);
        bool decodes = c.problem[0] == 0;
        EXPECT_EQ(decoder.decode(buffer.data(), false), decodes) << c.scans << " " << c.width;
        EXPECT_EQ(capture.text(), "") << c.scans;
        EXPECT_STREQ(decoder.getProblem().getCString(), c.problem) << c.scans << " " << c.width;
        if (decodes)
        {
            // The last pixel is the one checked, so the rows must have been filled to the end.
            EXPECT_TRUE(close(&buffer[buffer.size() - 3], 128, 128, 128)) << c.scans << " " << c.width;
        }
    }
}

namespace
{
// One chunk without its framing: the four letters of the type and the bare data, with length and
// CRC left out because putPngChunk makes them again.
struct PngChunk
{
    std::string type;
    std::string data;
};

// Splits a PNG into its chunks, starting after the 8-byte signature. A chunk has 12 bytes around
// its data: length, type and CRC, four each. IHDR with 13 bytes of data starts at 8, so the next
// chunk starts at 8 + 12 + 13 = 33. The file must be well formed, since the stated length is used
// as it stands.
std::vector<PngChunk> pngChunks(std::vector<unsigned char> const& file)
{
    std::vector<PngChunk> chunks;
    for (size_t at = 8; at + 12 <= file.size();)
    {
        // The length is big-endian. Widening each byte before the shift keeps a high top byte from
        // landing in the sign bit of an int.
        size_t length = size_t(file[at]) << 24 | size_t(file[at + 1]) << 16 | size_t(file[at + 2]) << 8 | file[at + 3];
        chunks.push_back({ std::string(file.begin() + long(at) + 4, file.begin() + long(at) + 8),
                           std::string(file.begin() + long(at) + 8, file.begin() + long(at + 8 + length)) });
        at += 12 + length;
    }
    return chunks;
}

// Appends one chunk with its framing. The length counts the data alone, while the CRC covers type
// and data together; both go out high byte first, so a length of 9 is written 0, 0, 0, 9.
void putPngChunk(std::vector<unsigned char>& out, std::string const& type, std::string const& data)
{
    unsigned long length = data.size();
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((unsigned char)(length >> shift));
    std::string body = type + data;
    out.insert(out.end(), body.begin(), body.end());
    unsigned long crc = crc32(0, reinterpret_cast<Bytef const*>(body.data()), uInt(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((unsigned char)(crc >> shift));
}

// The PNG with count chunks of the type and data put before its image data.
std::vector<unsigned char> withChunks(std::vector<unsigned char> const& png, int count, std::string const& type,
                                      std::string const& data)
{
    std::vector<unsigned char> out(png.begin(), png.begin() + 8);
    for (PngChunk const& chunk : pngChunks(png))
    {
        // The extra chunks go in ahead of each IDAT chunk, so count is exact for a file that has
        // one. Extra IDAT chunks end up right next to the real one, as PNG wants its image data
        // chunks in a row.
        if (chunk.type == "IDAT")
        {
            for (int i = 0; i < count; i++)
                putPngChunk(out, type, data);
        }
        putPngChunk(out, chunk.type, chunk.data);
    }
    return out;
}
} // namespace

// Every chunk costs libpng its walk, however small: a valid image of
// millions of empty image data chunks or of text chunks libpng passes over
// holds the game as long as a huge one would. Past the bound it is refused.
TEST(VuPngDecoder, AnImageOfMoreChunksThanAnyPictureNeedsIsRefused)
{
    PngSpec spec = gfxtest::pngSpec(4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, std::vector<int>(4 * 4 * 4, 200));
    std::vector<unsigned char> png = gfxtest::makePng(spec);
    int fits = VuPngDecoder::MAX_CHUNKS - 4; // with the IHDR, IDAT and IEND chunks, one to spare
    struct Case
    {
        char const* what;
        int count;
        char const* type;
        // A std::string with its length given, because the text chunks have zero bytes inside: 7
        // letters, a zero and one more character make the 9 of the tEXt case. A bare literal would
        // end at the first zero.
        std::string data;
        bool decodes;
    } const cases[] = {
        { "empty image data", fits, "IDAT", "", true },
        { "empty image data", VuPngDecoder::MAX_CHUNKS, "IDAT", "", false },
        { "text", VuPngDecoder::MAX_CHUNKS, "tEXt", std::string("Comment\0x", 9), false },
        { "private chunks", VuPngDecoder::MAX_CHUNKS, "prVt", "", false },
        { "compressed text", 4 * VuPngDecoder::MAX_CHUNKS, "zTXt", std::string("Comment\0\0x\x9c", 11), false },
    };
    for (Case const& c : cases)
    {
        // Chunks of type prVt start with a small letter, which marks them as optional in PNG, so a
        // reader may pass over them; they still have to count towards the bound.
        std::vector<unsigned char> file = withChunks(png, c.count, c.type, c.data);
        gfxtest::CapturePrint capture;
        VuMemoryStream<16> stream;
        fill(stream, file);
        VuPngDecoder decoder(stream, file.size());
        std::vector<unsigned char> buffer(4 * 4 * 4);
        // The refusal may come while the header is read or during decode, depending on which
        // chunks are piled up, so both outcomes are taken as one.
        bool decoded = decoder.isValid() && decoder.decode(buffer.data(), false);
        EXPECT_EQ(decoded, c.decodes) << c.what << " " << c.count;
        EXPECT_EQ(capture.text(), "") << c.what;
        if (decoded)
        {
            EXPECT_EQ(buffer[0], 200) << c.what;
            continue;
        }
        EXPECT_STREQ(decoder.getProblem().getCString(), "more than the 16640 chunks an image may hold") << c.what;
        // Stopped at the first chunk past the bound.
        EXPECT_LE(stream.getBytesRead(), int(png.size()) + (VuPngDecoder::MAX_CHUNKS + 1) * int(12 + c.data.size()))
            << c.what;
    }
}
