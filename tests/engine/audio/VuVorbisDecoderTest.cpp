/*
 * Encodes short signals to Ogg Vorbis in memory, decodes them again, and checks the length, format
 * and content of the 16-bit PCM that comes out. A decoder must be initialised with a stream and
 * its byte size; it then gives PCM piece by piece through decode(), where 0 means no more, or in
 * one go through decodeAll(). Later tests feed it cut, damaged, oversized and chained files made
 * by editing or repeating encoded bytes. They check that a refused file leaves the decoder
 * reusable and that reading stops within fixed bounds.
 */
#include "audio/VuVorbisDecoder.h"
#include "engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace audiotest;

namespace
{
    // An encoded signal with the figures it was made from. frames counts per channel, so the
    // expected PCM size is frames * channels * 2 bytes.
    struct Fixture
    {
        int channels;
        int rate;
        int frames;
        std::vector<unsigned char> ogg;
    };

    Fixture makeFixture(int channels, int rate, int frames, float amplitude = 0.5f)
    {
        Fixture f{channels, rate, frames, encodeOgg(channels, rate, sine(channels, frames, amplitude, 440.0f, rate))};
        EXPECT_FALSE(f.ogg.empty());
        return f;
    }

    // Noise does not compress, so the file has many pages.
    Fixture makeNoisyFixture(int channels, int rate, int frames)
    {
        std::vector<float> samples = sine(channels, frames, 0.3f, 440.0f, rate);
        // A fixed seed gives the same noise, and so the same file, on each run.
        unsigned seed = 12345;
        for (float& x : samples)
        {
            seed = seed * 1103515245u + 12345u;
            // The 15 random bits become a value from -1 to just under 1, scaled to 0.4. Added to a
            // sine of 0.3, the sum stays within 0.7 and does not clip.
            x += 0.4f * (float((seed >> 16) & 0x7fff) / 16384.0f - 1.0f);
        }
        Fixture f{channels, rate, frames, encodeOgg(channels, rate, samples)};
        EXPECT_FALSE(f.ogg.empty());
        return f;
    }

    // Returns no bytes both when init fails and when the file holds no sound; pass initOk to tell
    // the two apart.
    std::vector<char> decodeWhole(std::vector<unsigned char> const& ogg, bool* initOk = nullptr)
    {
        BytesInputStream in(ogg);
        VuVorbisDecoder decoder;
        bool ok = decoder.init(in, int(ogg.size()));
        if (initOk)
            *initOk = ok;
        CollectingOutputStream out;
        if (ok)
        {
            EXPECT_TRUE(decoder.decodeAll(out));
        }
        return out.bytes;
    }
}

TEST(VuVorbisDecoder, SampleConversionRoundsAndClamps)
{
    struct Case
    {
        float in;
        short out;
    };
    // Halves round upwards: 0.5 scales to 16383.5 and gives 16384, while -16383.5 gives -16383.
    // The range is symmetric, so -32768 does not occur. Values such as 1e9 scale far beyond an
    // int, so clamping has to come before the integer conversion.
    const Case cases[] = {
        {0.0f, 0},         {1.0f, 32767},   {-1.0f, -32767}, {0.5f, 16384},  {-0.5f, -16383},
        {1.5f, 32767},     {-1.5f, -32767}, {1e9f, 32767},   {-1e9f, -32767}, {1.0f / 32767.0f, 1},
        {-0.4f / 32767.0f, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(VuVorbisDecoder::convertSample(c.in), c.out) << c.in;
}

TEST(VuVorbisDecoder, MonoAndStereoDecodeToTheirFrameCounts)
{
    struct Case
    {
        int channels, rate, frames;
    };
    // Includes a file of only 100 frames and a length that is no round number.
    const Case cases[] = {{1, 22050, 5000}, {2, 44100, 30000}, {1, 8000, 100}, {2, 32000, 44100 + 17}};
    for (Case const& c : cases)
    {
        Fixture f = makeFixture(c.channels, c.rate, c.frames);
        BytesInputStream in(f.ogg);
        VuVorbisDecoder decoder;
        EXPECT_EQ(decoder.getChannelCount(), 0);
        EXPECT_EQ(decoder.getFrequency(), 0);
        ASSERT_TRUE(decoder.init(in, int(f.ogg.size()))) << c.channels << " ch " << c.frames;
        EXPECT_EQ(decoder.getChannelCount(), c.channels);
        EXPECT_EQ(decoder.getFrequency(), c.rate);
        CollectingOutputStream out;
        EXPECT_TRUE(decoder.decodeAll(out));
        // The count must be exact: 30000 stereo frames give 120000 bytes. Vorbis codes in blocks
        // that overrun the end, and the position stored in the last page says where to trim.
        EXPECT_EQ(out.bytes.size(), size_t(c.frames) * 2 * c.channels) << c.channels << " ch " << c.frames;
    }
}

TEST(VuVorbisDecoder, DecodedSamplesFollowTheSignal)
{
    Fixture f = makeFixture(2, 44100, 8000, 0.5f);
    std::vector<short> pcm = asSamples(decodeWhole(f.ogg));
    std::vector<float> expected = sine(2, 8000, 0.5f);
    ASSERT_EQ(pcm.size(), expected.size());
    double error = 0;
    // Skips 2000 samples, or 1000 stereo frames, at each end and compares the rest.
    for (size_t i = 2000; i < pcm.size() - 2000; ++i)
        error = std::max(error, std::abs(pcm[i] / 32767.0 - expected[i]));
    EXPECT_LT(error, 0.05); // lossy, but the channels are in place and in order
}

TEST(VuVorbisDecoder, LoudInputNeverGoesBelowMinus32767)
{
    // The signal goes well beyond full scale, so decoded peaks hit the clamp on both sides.
    Fixture f = makeFixture(1, 44100, 20000, 1.6f);
    std::vector<short> pcm = asSamples(decodeWhole(f.ogg));
    ASSERT_FALSE(pcm.empty());
    EXPECT_EQ(*std::max_element(pcm.begin(), pcm.end()), 32767);
    EXPECT_EQ(*std::min_element(pcm.begin(), pcm.end()), -32767);
}

TEST(VuVorbisDecoder, ChunkedDecodeEqualsWholeDecode)
{
    for (int channels : {1, 2})
    {
        Fixture f = makeFixture(channels, 22050, 12345);
        std::vector<char> whole = decodeWhole(f.ogg);
        int frameBytes = 2 * channels;
        // Not all sizes fit the frames: a request of 7 can hold three mono frames or one stereo
        // frame. The largest, 24576, is close to the whole mono file of 24690 bytes.
        for (int request : {2048, 4096, 1000, 7, 8192 * 3})
        {
            BytesInputStream in(f.ogg);
            VuVorbisDecoder decoder;
            ASSERT_TRUE(decoder.init(in, int(f.ogg.size())));
            // Eight spare bytes after the request are filled with 0x55, so a write past its end
            // shows up.
            std::vector<char> joined, buffer(size_t(request) + 8, 0x55);
            for (;;)
            {
                int n = decoder.decode(buffer.data(), request);
                ASSERT_LE(n, request);
                ASSERT_EQ(n % frameBytes, 0);
                EXPECT_EQ(buffer[size_t(request)], 0x55); // nothing past the request
                if (n == 0)
                    break;
                joined.insert(joined.end(), buffer.begin(), buffer.begin() + n);
            }
            // The split into requests must not change a byte: nothing may be lost or repeated
            // between calls.
            EXPECT_EQ(joined, whole) << channels << " ch, requests of " << request;
        }
    }
}

TEST(VuVorbisDecoder, RequestsSmallerThanAFrameGiveNothing)
{
    Fixture f = makeFixture(2, 22050, 3000);
    BytesInputStream in(f.ogg);
    VuVorbisDecoder decoder;
    ASSERT_TRUE(decoder.init(in, int(f.ogg.size())));
    char buffer[8];
    // A stereo frame takes 4 bytes, so a request for 3 has no room for one.
    EXPECT_EQ(decoder.decode(buffer, 3), 0);
    EXPECT_EQ(decoder.decode(buffer, 0), 0);
    // Rounded down to one whole frame. It also shows that the two empty answers before it did not
    // end the stream.
    EXPECT_EQ(decoder.decode(buffer, 6), 4);
}

TEST(VuVorbisDecoder, DecodeAllWritesWholeBlocksThenTheRest)
{
    Fixture f = makeFixture(1, 22050, 5000); // 10,000 bytes of PCM
    BytesInputStream in(f.ogg);
    VuVorbisDecoder decoder;
    ASSERT_TRUE(decoder.init(in, int(f.ogg.size())));
    CollectingOutputStream out;
    EXPECT_TRUE(decoder.decodeAll(out));
    EXPECT_EQ(out.writes, (std::vector<int>{8192, 1808}));
}

TEST(VuVorbisDecoder, OneDecoderServesFileAfterFile)
{
    Fixture a = makeFixture(2, 44100, 6000), b = makeFixture(1, 16000, 3000);
    VuVorbisDecoder decoder;
    BytesInputStream inA(a.ogg), inB(b.ogg);
    ASSERT_TRUE(decoder.init(inA, int(a.ogg.size())));
    char buffer[4096];
    // Stops after 4096 of 24000 bytes, so the next init has to discard sound and input still
    // pending from the first file.
    EXPECT_EQ(decoder.decode(buffer, 4096), 4096);
    ASSERT_TRUE(decoder.init(inB, int(b.ogg.size())));
    EXPECT_EQ(decoder.getChannelCount(), 1);
    EXPECT_EQ(decoder.getFrequency(), 16000);
    CollectingOutputStream out;
    decoder.decodeAll(out);
    // 3000 mono frames of 2 bytes, with nothing left over from the first file.
    EXPECT_EQ(out.bytes.size(), 6000u);
}

TEST(VuVorbisDecoder, BrokenStreamsFailInitAndLeaveTheDecoderEmpty)
{
    Fixture f = makeFixture(2, 44100, 4000);
    std::vector<size_t> pages = pageOffsets(f.ogg);
    ASSERT_GE(pages.size(), 3u);

    std::vector<unsigned char> firstPageOnly(f.ogg.begin(), f.ogg.begin() + long(pages[1]));
    // Ends 40 bytes into the second page, so that page never becomes complete.
    std::vector<unsigned char> headersCut(f.ogg.begin(), f.ogg.begin() + long(pages[1]) + 40);
    std::vector<unsigned char> notOgg(4000, 0x41);
    std::vector<unsigned char> badIdentification = f.ogg;
    // An Ogg page header is 27 bytes plus a length table, here of one byte, so the packet begins
    // at offset 28 and this is its second byte.
    badIdentification[pages[0] + 28 + 1] ^= 0xff; // inside the first packet: the page checksum fails
    std::vector<unsigned char> empty;

    struct Case
    {
        char const* what;
        std::vector<unsigned char> const* bytes;
    };
    const Case cases[] = {
        {"only the first header page", &firstPageOnly},
        {"cut inside the comment and setup headers", &headersCut},
        {"not an Ogg file", &notOgg},
        {"damaged first page", &badIdentification},
        {"empty", &empty},
    };
    Fixture good = makeFixture(1, 22050, 2000);
    for (Case const& c : cases)
    {
        BytesInputStream in(*c.bytes);
        VuVorbisDecoder decoder;
        EXPECT_FALSE(decoder.init(in, int(c.bytes->size()))) << c.what;
        EXPECT_FALSE(decoder.isInitialised()) << c.what;
        EXPECT_EQ(decoder.getChannelCount(), 0) << c.what;
        // Decoding after a failed init is allowed and gives 0, as at the end of a stream.
        char buffer[64];
        EXPECT_EQ(decoder.decode(buffer, 64), 0) << c.what;

        // The same decoder then takes a good file.
        BytesInputStream goodIn(good.ogg);
        ASSERT_TRUE(decoder.init(goodIn, int(good.ogg.size()))) << c.what;
        CollectingOutputStream out;
        decoder.decodeAll(out);
        EXPECT_EQ(out.bytes.size(), 4000u) << c.what;
    }
}

TEST(VuVorbisDecoder, MoreThanTwoChannelsAreRefused)
{
    // The file itself is sound; init refuses it for its channel count.
    std::vector<unsigned char> ogg = encodeOgg(3, 22050, sine(3, 3000, 0.3f));
    ASSERT_FALSE(ogg.empty());
    BytesInputStream in(ogg);
    VuVorbisDecoder decoder;
    EXPECT_FALSE(decoder.init(in, int(ogg.size())));
    EXPECT_EQ(decoder.getChannelCount(), 0);
}

TEST(VuVorbisDecoder, HeadersWithoutAudioDecodeToNothing)
{
    // No frames at all: the headers are good, so init succeeds and the result is simply empty.
    Fixture f = makeFixture(1, 22050, 0);
    bool ok = false;
    EXPECT_TRUE(decodeWhole(f.ogg, &ok).empty());
    EXPECT_TRUE(ok);
}

TEST(VuVorbisDecoder, ATruncatedFileDeliversWhatItHolds)
{
    // Noise keeps the audio part large, so half of the file reaches well past the headers.
    Fixture f = makeNoisyFixture(2, 44100, 44100);
    std::vector<unsigned char> cut(f.ogg.begin(), f.ogg.begin() + long(f.ogg.size() / 2));
    bool ok = false;
    std::vector<char> pcm = decodeWhole(cut, &ok);
    ASSERT_TRUE(ok);
    size_t full = size_t(f.frames) * 4;
    // The whole signal is 176400 bytes, so the cut file must give more than 44100. The margin is
    // wide because bytes of the file and length of sound do not match exactly.
    EXPECT_GT(pcm.size(), full / 4);
    EXPECT_LT(pcm.size(), full);

    // A size larger than the stream holds: the failed read ends decoding.
    BytesInputStream in(cut);
    VuVorbisDecoder decoder;
    ASSERT_TRUE(decoder.init(in, int(f.ogg.size())));
    CollectingOutputStream out;
    // Running out of input counts as the end of the sound, not as an error, so decodeAll() still
    // returns true.
    EXPECT_TRUE(decoder.decodeAll(out));
    EXPECT_LT(out.bytes.size(), full);
}

TEST(VuVorbisDecoder, DecodingGoesOnPastDamagedBytes)
{
    Fixture f = makeNoisyFixture(2, 44100, 88200);
    std::vector<size_t> pages = pageOffsets(f.ogg);
    ASSERT_GT(pages.size(), 8u);
    std::vector<unsigned char> damaged = f.ogg;
    // Garble the middle of one audio page a third of the way in: its checksum
    // fails and the decoder must find the next page.
    size_t page = pages[pages.size() / 3];
    // Begins at offset 10, so the page's opening OggS mark survives. It still looks like a page
    // until its checksum is tested.
    for (size_t i = page + 10; i < page + 200; ++i)
        damaged[i] = (unsigned char)(i * 31);

    bool ok = false;
    std::vector<char> pcm = decodeWhole(damaged, &ok);
    ASSERT_TRUE(ok);
    size_t full = size_t(f.frames) * 4;
    // 80 percent of 352800 bytes is 282240, while the sound before the damage is only about a
    // third of the whole.
    EXPECT_GT(pcm.size(), full * 8 / 10); // far more than the part before the damage
    EXPECT_LE(pcm.size(), full);

    // Frame by frame, the damage is met by a request that has nothing yet:
    // it must not read as the end of the stream.
    BytesInputStream in(damaged);
    VuVorbisDecoder decoder;
    ASSERT_TRUE(decoder.init(in, int(damaged.size())));
    size_t total = 0;
    char frame[4];
    // Ends at the first 0, so a 0 returned at the damaged page would leave the total short.
    while (int n = decoder.decode(frame, 4))
        total += size_t(n);
    EXPECT_EQ(total, pcm.size());
}

// A valid stream can hide a cost no game sound has: a huge comment read
// whole before the first sound, or pages that give no sound, which one
// request for sound would read to the file's end. Both are bounded, and the
// reason is kept for the line that names the file.
TEST(VuVorbisDecoder, HeadersOrSilencePastWhatAnySoundNeedsAreRefused)
{
    std::vector<float> samples = sine(1, 22050, 0.5f, 440.0f, 22050);
    struct Case
    {
        char const* what;
        // Size of the comment put in the headers. 524288 is half the bound; a comment of the full
        // bound is too much once the other headers are added.
        size_t commentBytes;
        // Pages without sound. Pages and packets both count as steps, so 120 silent pages take
        // some 240 of the 256 allowed.
        int silentPages;
        bool initialises;
        bool sounds;
        // The exact text getProblem() must give, empty where nothing went wrong.
        char const* problem;
    } const cases[] = {
        { "a comment within the bound", 512 * 1024, 0, true, true, "" },
        { "a comment past the bound", VuVorbisDecoder::MAX_HEADER_BYTES, 0, false, false,
          "headers longer than the 1048576 bytes a sound's may take" },
        { "silent pages within the bound", 0, VuVorbisDecoder::MAX_SILENT_STEPS / 2 - 8, true, true, "" },
        { "silent pages past the bound", 0, 20000, true, false,
          "more than 256 pages and packets in a row without sound" },
    };
    for (Case const& c : cases)
    {
        std::vector<unsigned char> ogg = encodeOgg(1, 22050, samples, 0.4f, c.commentBytes, c.silentPages);
        ASSERT_FALSE(ogg.empty()) << c.what;
        BytesInputStream in(ogg);
        VuVorbisDecoder decoder;
        ASSERT_EQ(decoder.init(in, int(ogg.size())), c.initialises) << c.what;
        if (!c.initialises)
        {
            EXPECT_STREQ(decoder.getProblem().getCString(), c.problem) << c.what;
            // Refusal must come while reading, not after the whole comment is in. The 8192 bytes
            // allow for input read ahead.
            EXPECT_LE(in.position(), size_t(VuVorbisDecoder::MAX_HEADER_BYTES) + 8192) << c.what;
            continue;
        }
        std::vector<char> pcm(4096);
        int n = decoder.decode(pcm.data(), int(pcm.size()));
        EXPECT_EQ(n > 0, c.sounds) << c.what;
        EXPECT_STREQ(decoder.getProblem().getCString(), c.problem) << c.what;
        if (c.sounds)
            continue;
        // Stopped after the bound's worth of pages (some 30 bytes each), not
        // at the end of the file; and for good.
        EXPECT_LT(in.position(), size_t(64 * 1024)) << c.what;
        // The stop has to last: otherwise each new request would read another stretch of silent
        // pages.
        EXPECT_EQ(decoder.decode(pcm.data(), int(pcm.size())), 0) << c.what;
    }
}

// After its last page a file may chain another stream: it is not played,
// nor are its pages read.
TEST(VuVorbisDecoder, DecodingEndsAtTheStreamsLastPage)
{
    std::vector<unsigned char> one = encodeOgg(1, 22050, sine(1, 4410, 0.5f, 440.0f, 22050));
    // Becomes 51 copies of the same stream, of which just the first may be heard.
    std::vector<unsigned char> chained = one;
    for (int i = 0; i < 50; i++)
        chained.insert(chained.end(), one.begin(), one.end());
    bool ok = false;
    std::vector<char> alone = decodeWhole(one, &ok);
    ASSERT_TRUE(ok);
    BytesInputStream in(chained);
    VuVorbisDecoder decoder;
    ASSERT_TRUE(decoder.init(in, int(chained.size())));
    CollectingOutputStream out;
    EXPECT_TRUE(decoder.decodeAll(out));
    EXPECT_EQ(out.bytes.size(), alone.size());
    // The reader may run past the first stream by its read-ahead, but not through the copies
    // behind it.
    EXPECT_LT(in.position(), one.size() + 8192);
    // Ending at the last page is a normal end, even with more bytes in the file.
    EXPECT_FALSE(decoder.isCutShort());
}
