/*
 * Tests the looping stream decoder on a short Ogg file that the fixture encodes for each test and
 * removes afterwards. open fills in a MusicStream's members directly, and read pulls PCM from it
 * in requests of a chosen size. Three tests check the byte counts around the end of the file; the
 * last plays the stream through VuAudio on a loopback device.
 */
#include "audio/VuAudio.h"
#include "audio/VuAudioBuffer.h"
#include "audio/VuAudioChannel.h"
#include "audio/VuAudioFileStreamDecoder.h"
#include "audio/VuVorbisDecoder.h"
#include "engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using namespace audiotest;

namespace
{
    typedef VuAudioFileStreamDecoder<VuVorbisDecoder> MusicStream;

    class VuAudioFileStreamDecoderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            frames = 3000; // 6000 bytes of mono PCM: two full requests of 2048 and a short one
            path = writeTempFile("stream-loop.ogg", encodeOgg(1, 22050, sine(1, frames, 0.4f, 300.0f, 22050)));
        }

        void TearDown() override { remove(path.c_str()); }

        void open(MusicStream& stream, bool loop)
        {
            stream.mPath = path.c_str();
            ASSERT_TRUE(stream.mStream.open(path.c_str()));
            ASSERT_TRUE(stream.mDecoder.init(stream.mStream, stream.mStream.getSize()));
            stream.mLoop = loop;
        }

        std::vector<char> read(MusicStream& stream, int bytes, int* count)
        {
            std::vector<char> out(static_cast<size_t>(bytes));
            *count = stream.getData(out.data(), bytes);
            // Cut to what was delivered, so that comparing two reads compares no padding; a count
            // of zero or less gives an empty vector.
            out.resize(size_t(*count > 0 ? *count : 0));
            return out;
        }

        int frames = 0;
        std::string path;
    };

    // Adds up bytes rather than chunks, so a short chunk counts with its real length.
    int queuedBytes(VuAudioBuffer const* buffer)
    {
        int total = 0;
        for (int i = 0; i < VuAudioStreamQueue::CHUNK_COUNT; ++i)
            total += buffer->getQueue()->mLengths[i];
        return total;
    }
}

TEST_F(VuAudioFileStreamDecoderTest, WithoutLoopTheEndIsTheEnd)
{
    MusicStream stream;
    open(stream, false);
    int n = 0, total = 0;
    do
    {
        read(stream, 2048, &n);
        total += n;
    } while (n > 0);
    EXPECT_EQ(total, frames * 2);
    // Asking again after the end must not start the file over.
    read(stream, 2048, &n);
    EXPECT_EQ(n, 0);
}

TEST_F(VuAudioFileStreamDecoderTest, LoopingStartsTheFileAgain)
{
    MusicStream stream;
    open(stream, true);
    int n = 0;
    std::vector<char> first = read(stream, 2048, &n);
    ASSERT_EQ(n, 2048);
    read(stream, 2048, &n);
    ASSERT_EQ(n, 2048);
    read(stream, 2048, &n);
    EXPECT_EQ(n, 6000 - 4096); // the request that reaches the end is short

    std::vector<char> again = read(stream, 2048, &n); // reopens and starts over
    EXPECT_EQ(n, 2048);
    // Equal bytes show that decoding began again at the first sample, not just that some data
    // came.
    EXPECT_EQ(again, first);
    EXPECT_TRUE(stream.mStream.isOpen());
}

TEST_F(VuAudioFileStreamDecoderTest, AFileThatNoLongerOpensEndsTheLoop)
{
    MusicStream stream;
    open(stream, true);
    int n = 0;
    std::vector<char> rest(8192);
    // One request larger than the file takes all 6000 bytes, so the next one can only be met by
    // opening the file again.
    EXPECT_EQ(stream.getData(rest.data(), 8192), 6000);
    // On Linux, removing a file does not disturb a stream that has it open; only a new open by its
    // path fails.
    remove(path.c_str());
    read(stream, 2048, &n);
    EXPECT_EQ(n, 0);
    read(stream, 2048, &n);
    EXPECT_EQ(n, 0);
}

TEST_F(VuAudioFileStreamDecoderTest, StreamingMusicLoopsThroughTheAudioEngine)
{
    // Declared before audio and so destroyed after it, because the streaming buffer is given a
    // pointer to this stream.
    MusicStream stream;
    open(stream, true);

    Loopback loopback;
    ASSERT_NE(loopback.device, nullptr);
    VuAudio audio;
    audio.initOnDevice(loopback.device, loopback.attributes, 4);
    VuAudioBuffer* music = audio.createStreamingBuffer(&stream, stream.mDecoder.getFrequency(),
                                                       stream.mDecoder.getChannelCount(), 16);
    ASSERT_NE(music, nullptr);
    VuAudioChannel* channel = audio.acquireChannel();
    channel->setBuffer(music);
    channel->play();

    // The file is three chunks, the last one short: the queue holds it eight
    // times over. Reopening never runs dry and the music sounds frame after frame.
    EXPECT_EQ(queuedBytes(music), 8 * 6000);
    // 40 renders of 1470 samples at 44100 Hz last 1.33 s, while the queue's 24000 samples at 22050
    // Hz last 1.09 s. The music can only sound to the end if updateStreaming refills the queue.
    for (int frame = 0; frame < 40; ++frame)
    {
        std::vector<short> out = render(loopback.device, 1470);
        audio.updateStreaming();
        ASSERT_TRUE(channel->isPlaying()) << frame;
        int peak = 0;
        for (short v : out)
            peak = std::max(peak, std::abs(int(v)));
        // A sine of amplitude 0.4 peaks near 13100 in 16 bits, so 1000 tells music from silence
        // with room for the mixer's gain.
        EXPECT_GT(peak, 1000) << frame;
    }
    audio.shutdown();
}
