/*
 * Builds WAV files in memory byte by byte and checks which ones VuWavDecoder takes and what it
 * delivers. A test starts from a valid WavLayout, changes the fields in question and lets buildWav
 * turn it into bytes; what the layout cannot express is patched into those bytes afterwards by
 * offset. decode then runs init and, only if that succeeds, decodeAll, so a refused file yields no
 * data. The offsets rest on one fixed order: the format chunk's size at 16, its body at 20, and
 * the next chunk at 36 when the format has no extra bytes.
 */
#include "audio/VuWavDecoder.h"
#include "base/VuFileInputStream.h"
#include "engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace audiotest;

namespace
{
    // WAV numbers are little-endian, so the low byte goes first: 22050 is 0x5622 and is stored as
    // 0x22, 0x56. Bits above the low 16 are dropped.
    void put16(std::vector<unsigned char>& v, unsigned x)
    {
        v.push_back(x & 0xff);
        v.push_back((x >> 8) & 0xff);
    }

    void put32(std::vector<unsigned char>& v, unsigned long x)
    {
        put16(v, unsigned(x & 0xffff));
        put16(v, unsigned((x >> 16) & 0xffff));
    }

    void putTag(std::vector<unsigned char>& v, char const* tag) { v.insert(v.end(), tag, tag + 4); }

    struct WavLayout
    {
        char const* riff = "RIFF";
        // Written as it stands, whatever the file's length: the default file has 444 bytes and
        // claims 1000, so the tests that succeed also show that init accepts a wrong size here.
        unsigned long riffSize = 1000;
        char const* wave = "WAVE";
        char const* fmt = "fmt ";
        unsigned formatTag = 1;
        unsigned channels = 2;
        unsigned long rate = 22050;
        unsigned bits = 16;
        std::vector<unsigned char> fmtExtra; // bytes after the 16 standard ones
        std::vector<unsigned char> chunksBefore; // whole chunks between "fmt " and "data"
        long dataClaim = -1;                  // -1: the real size
        std::vector<unsigned char> samples = std::vector<unsigned char>(400, 0);
    };

    std::vector<unsigned char> buildWav(WavLayout const& s)
    {
        std::vector<unsigned char> v;
        putTag(v, s.riff);
        put32(v, s.riffSize);
        putTag(v, s.wave);
        putTag(v, s.fmt);
        // Counts all of fmtExtra, a pad byte included, so a test for an odd size has to lower this
        // number in the finished file.
        put32(v, 16 + s.fmtExtra.size());
        put16(v, s.formatTag);
        put16(v, s.channels);
        put32(v, s.rate);
        put32(v, s.rate * s.channels * s.bits / 8);
        put16(v, s.channels * s.bits / 8);
        put16(v, s.bits);
        v.insert(v.end(), s.fmtExtra.begin(), s.fmtExtra.end());
        v.insert(v.end(), s.chunksBefore.begin(), s.chunksBefore.end());
        putTag(v, "data");
        put32(v, s.dataClaim < 0 ? s.samples.size() : (unsigned long)s.dataClaim);
        v.insert(v.end(), s.samples.begin(), s.samples.end());
        return v;
    }

    std::vector<unsigned char> chunk(char const* tag, size_t size, unsigned char fill)
    {
        std::vector<unsigned char> v;
        putTag(v, tag);
        put32(v, size);
        // The size field leaves out the pad byte that keeps the next chunk on an even offset: size
        // 5 puts 5 in the header but 6 bytes after it, 14 in all.
        v.insert(v.end(), size + (size & 1), fill);
        return v;
    }

    std::vector<unsigned char> ramp(size_t n)
    {
        std::vector<unsigned char> v(n);
        // Seven is odd, so the values run through all 256 bytes before they repeat, and samples
        // delivered from a slightly wrong offset do not compare equal, as zeroes would.
        for (size_t i = 0; i < n; ++i)
            v[i] = (unsigned char)(i * 7 + 3);
        return v;
    }

    // The sub-format GUIDs of an extensible format chunk, as stored.
    unsigned char const kPcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                        0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
    unsigned char const kFloatGuid[16] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                          0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};

    // cbSize 22, valid bits, channel mask, sub-format.
    std::vector<unsigned char> extensible(unsigned char const (&guid)[16])
    {
        std::vector<unsigned char> v;
        // Counts the bytes that follow it: 2 + 4 + 16. With this field itself the extra is 24
        // bytes and the format chunk 40.
        put16(v, 22);
        put16(v, 16);
        put32(v, 3);
        v.insert(v.end(), guid, guid + 16);
        return v;
    }

    struct Decoded
    {
        bool ok;
        VuWavDecoder decoder;
        std::vector<char> data;
    };

    Decoded decode(std::vector<unsigned char> const& file, int size = -1)
    {
        Decoded d;
        BytesInputStream in(file);
        // A negative size stands for the whole file; a test passes its own to declare a shorter
        // file than the stream holds.
        d.ok = d.decoder.init(in, size < 0 ? int(file.size()) : size);
        if (d.ok)
        {
            CollectingOutputStream out;
            EXPECT_TRUE(d.decoder.decodeAll(out));
            EXPECT_EQ(d.decoder.mBytesLeft, 0);
            d.data = out.bytes;
        }
        return d;
    }
}

TEST(VuWavDecoder, CanonicalHeaderGivesFormatAndSamples)
{
    WavLayout s;
    s.samples = ramp(400);
    Decoded d = decode(buildWav(s));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.decoder.mChannels, 2);
    EXPECT_EQ(d.decoder.mSampleRate, 22050);
    EXPECT_EQ(d.decoder.mBitsPerSample, 16);
    EXPECT_EQ(d.decoder.mBitRate, 22050 * 4 * 8);
    EXPECT_EQ(std::vector<unsigned char>(d.data.begin(), d.data.end()), s.samples);
}

TEST(VuWavDecoder, HeadersThatFindTheSamples)
{
    struct Case
    {
        char const* what;
        WavLayout layout;
    };
    std::vector<Case> cases;
    {
        Case c{"18-byte format chunk", {}};
        c.layout.fmtExtra = {0, 0};
        cases.push_back(c);
    }
    {
        Case c{"extensible format chunk", {}};
        c.layout.formatTag = 0xfffe;
        c.layout.fmtExtra = extensible(kPcmGuid);
        cases.push_back(c);
    }
    {
        Case c{"odd-sized format chunk with its pad byte", {}};
        c.layout.fmtExtra = {1, 2, 3, 0}; // 19 bytes of format, then the pad
        cases.push_back(c);
    }
    {
        Case c{"LIST chunk before the data", {}};
        c.layout.chunksBefore = chunk("LIST", 26, 'x');
        cases.push_back(c);
    }
    {
        Case c{"fact, cue and an odd-sized chunk before the data", {}};
        c.layout.chunksBefore = chunk("fact", 4, 1);
        std::vector<unsigned char> cue = chunk("cue ", 24, 2), odd = chunk("junk", 5, 3);
        c.layout.chunksBefore.insert(c.layout.chunksBefore.end(), cue.begin(), cue.end());
        // The odd chunk goes last: a walk that forgot its pad byte would look for the data tag one
        // byte early and miss it.
        c.layout.chunksBefore.insert(c.layout.chunksBefore.end(), odd.begin(), odd.end());
        cases.push_back(c);
    }
    for (Case& c : cases)
    {
        c.layout.samples = ramp(400);
        std::vector<unsigned char> file = buildWav(c.layout);
        // Offset 16 is the low byte of the format size, where buildWav wrote 20. With 19 the
        // decoder itself has to round up to reach the data chunk at 40.
        if (std::string(c.what).find("odd-sized format") != std::string::npos)
            file[16] = 19;
        Decoded d = decode(file);
        ASSERT_TRUE(d.ok) << c.what;
        EXPECT_EQ(d.decoder.mChannels, 2) << c.what;
        EXPECT_EQ(std::vector<unsigned char>(d.data.begin(), d.data.end()), c.layout.samples) << c.what;
    }
}

TEST(VuWavDecoder, DataBeyondTheFileIsCutToWhatItHolds)
{
    WavLayout s;
    s.samples = ramp(400);
    s.dataClaim = 0xfffffff0; // read as unsigned, far past the end
    Decoded d = decode(buildWav(s));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.data.size(), 400u);

    // The given file size counts, not the stream's length; and what is
    // delivered is whole frames.
    std::vector<unsigned char> file = buildWav(s);
    // The 444-byte file is declared as 341 bytes. After the 44 bytes of headers 297 are left, and
    // whole frames of 4 bytes make that 296.
    d = decode(file, int(file.size()) - 103);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.data.size(), 296u);
    EXPECT_EQ(std::vector<unsigned char>(d.data.begin(), d.data.end()),
              std::vector<unsigned char>(s.samples.begin(), s.samples.begin() + 296));
}

TEST(VuWavDecoder, BrokenHeadersAreRefused)
{
    struct Case
    {
        char const* what;
        WavLayout layout;
        int cut; // bytes taken off the end of the file
    };
    std::vector<Case> cases;
    auto add = [&](char const* what, auto change, int cut = 0) {
        Case c{what, {}, cut};
        change(c.layout);
        cases.push_back(c);
    };
    add("RIFX tag", [](WavLayout& s) { s.riff = "RIFX"; });
    add("zero RIFF size", [](WavLayout& s) { s.riffSize = 0; });
    add("not WAVE", [](WavLayout& s) { s.wave = "AVI "; });
    add("format chunk missing", [](WavLayout& s) { s.fmt = "LIST"; });
    add("three channels", [](WavLayout& s) { s.channels = 3; });
    add("no channels", [](WavLayout& s) { s.channels = 0; });
    add("24-bit samples", [](WavLayout& s) { s.bits = 24; });
    add("32-bit float samples", [](WavLayout& s) {
        s.bits = 32;
        s.formatTag = 3;
    });
    add("chunk before data claims more than the file", [](WavLayout& s) {
        s.chunksBefore = chunk("LIST", 10, 0);
        // Bytes 4 to 7 hold the size, low byte first: 10 becomes 0x00ffffff, about 16 million. The
        // top byte stays 0, so the number is positive even when read as signed.
        s.chunksBefore[4] = 0xff;
        s.chunksBefore[5] = 0xff;
        s.chunksBefore[6] = 0xff;
    });
    // 444 - 418 leaves 26 bytes, which is 6 of the 16 format bytes.
    add("cut inside the format chunk", [](WavLayout&) {}, 400 + 8 + 10);
    // 40 bytes are left: the data tag is whole but its size is missing.
    add("cut before the data chunk header", [](WavLayout&) {}, 400 + 4);
    add("format extra larger than the file", [](WavLayout& s) { s.fmtExtra = {0, 0}; });

    for (Case& c : cases)
    {
        std::vector<unsigned char> file = buildWav(c.layout);
        // buildWav computes the format size itself, so this case is patched by its name; renaming
        // it in the table alone would leave a valid file here. The size goes from 18 to
        // 0x00ffff12.
        if (std::string(c.what) == "format extra larger than the file")
        {
            file[17] = 0xff; // format size far past the end
            file[18] = 0xff;
        }
        file.resize(file.size() - size_t(c.cut));
        Decoded d = decode(file);
        EXPECT_FALSE(d.ok) << c.what;
    }
}

TEST(VuWavDecoder, FormatChunkShorterThanItsFieldsIsRefused)
{
    std::vector<unsigned char> file = buildWav(WavLayout());
    // The 16 bytes are still in the file, but a claim of 14 leaves the bits per sample, at bytes
    // 14 and 15, outside the chunk.
    file[16] = 14;
    EXPECT_FALSE(decode(file).ok);
}

TEST(VuWavDecoder, EightBitMonoFromAFile)
{
    WavLayout s;
    s.channels = 1;
    s.bits = 8;
    s.rate = 8000;
    s.samples = ramp(801); // odd length: the data chunk gets a pad byte in real files
    std::vector<unsigned char> bytes = buildWav(s);
    std::string path = writeTempFile("wav8.wav", bytes);

    VuFileInputStream file(path.c_str());
    ASSERT_TRUE(file.isOpen());
    VuWavDecoder decoder;
    ASSERT_TRUE(decoder.init(file, file.getSize()));
    EXPECT_EQ(decoder.mChannels, 1);
    EXPECT_EQ(decoder.mSampleRate, 8000);
    EXPECT_EQ(decoder.mBitsPerSample, 8);
    EXPECT_EQ(decoder.mBytesLeft, 801);
    CollectingOutputStream out;
    EXPECT_TRUE(decoder.decodeAll(out));
    EXPECT_EQ(std::vector<unsigned char>(out.bytes.begin(), out.bytes.end()), s.samples);
    remove(path.c_str());
}

TEST(VuWavDecoder, OnlyPcmSamplesAreAccepted)
{
    // The rows use 8 or 16 bits, sizes that pass with PCM, so a refusal comes from the format tag
    // or the sub-format. The cut row claims 22 extra bytes, but its chunk ends after 4, before the
    // sub-format.
    struct Case
    {
        char const* what;
        unsigned formatTag;
        unsigned bits;
        std::vector<unsigned char> fmtExtra;
        bool accepted;
    } cases[] = {
        {"PCM", 1, 16, {}, true},
        {"extensible PCM", 0xfffe, 16, extensible(kPcmGuid), true},
        {"extensible float", 0xfffe, 16, extensible(kFloatGuid), false},
        {"extensible cut before its sub-format", 0xfffe, 16, {22, 0, 16, 0}, false},
        {"a-law", 6, 8, {}, false},
        {"mu-law", 7, 8, {}, false},
        {"ADPCM", 2, 16, {}, false},
        {"no format tag", 0, 16, {}, false},
    };
    for (Case const& c : cases)
    {
        WavLayout s;
        s.formatTag = c.formatTag;
        s.bits = c.bits;
        s.fmtExtra = c.fmtExtra;
        s.samples = ramp(400);
        Decoded d = decode(buildWav(s));
        EXPECT_EQ(d.ok, c.accepted) << c.what;
        if (c.accepted)
        {
            EXPECT_EQ(std::vector<unsigned char>(d.data.begin(), d.data.end()), s.samples) << c.what;
        }
    }
}

// A chunk walk costs a read a chunk: a file of millions of empty chunks
// before its samples is refused past the few any sound editor writes.
TEST(VuWavDecoder, MoreChunksBeforeTheSamplesThanAnyFileNeedsAreRefused)
{
    // At the bound, one past it and far past it. With a bound of 64 the walk may read at most 36 +
    // 8 * 65 = 556 bytes, though 100000 empty chunks fill 800000.
    for (int count : { int(VuWavDecoder::MAX_CHUNKS_BEFORE_DATA), VuWavDecoder::MAX_CHUNKS_BEFORE_DATA + 1, 100000 })
    {
        WavLayout layout;
        for (int i = 0; i < count; i++)
        {
            std::vector<unsigned char> empty = chunk("junk", 0, 0);
            layout.chunksBefore.insert(layout.chunksBefore.end(), empty.begin(), empty.end());
        }
        layout.samples = ramp(400);
        std::vector<unsigned char> file = buildWav(layout);
        BytesInputStream in(file);
        VuWavDecoder decoder;
        bool ok = decoder.init(in, int(file.size()));
        EXPECT_EQ(ok, count <= VuWavDecoder::MAX_CHUNKS_BEFORE_DATA) << count;
        if (ok)
            continue;
        EXPECT_STREQ(decoder.mProblem.getCString(), "more than 64 chunks before its samples") << count;
        // The walk stopped at the first chunk past the bound.
        EXPECT_LE(in.position(), size_t(36 + 8 * (VuWavDecoder::MAX_CHUNKS_BEFORE_DATA + 1))) << count;
    }
}
