/*
 * Checks the audio engine from two sides: by its own getters and by the state OpenAL reports for
 * its sources and buffers. The shared fixture opens an OpenAL Soft loopback device, where sound
 * advances only as a test renders it, so progress can be counted in frames. Tests either let
 * play() pick a pool channel, or acquire one, attach a plain or streaming buffer, render, call
 * updateStreaming() and release it. Streamed data comes from a fake source that counts how often
 * it is read. The closing tests build their own VuAudio to cover repeated init, the default device
 * and no device.
 */
#include "audio/VuAudio.h"
#include "audio/VuAudioBuffer.h"
#include "audio/VuAudioChannel.h"
#include "audio/VuAudioStream.h"
#include "engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace audiotest;

// The default device must open on machines without sound hardware; OpenAL
// Soft reads this once, before the first device is opened.
static int sNullDriver = setenv("ALSOFT_DRIVERS", "null", 0);

namespace
{
    // Hands out bytes of a fixed value, limit bytes in all (or without end).
    class FakeStream : public VuAudioStream
    {
    public:
        // A negative limit never runs out, and 0 is empty from the first call.
        explicit FakeStream(long limit, char value = 0x10) : mLimit(limit), mValue(value) {}

        // Returns the bytes written, which may be fewer than asked. With a limit of 6244, three
        // requests for 2048 are filled, the fourth gets 100 and later ones 0.
        int getData(void* buffer, int bytes) override
        {
            // Counted even when nothing is left to give, so tests can tell an attempted read from
            // delivered data.
            ++calls;
            // Without a limit, what is left equals the request, so the request is filled whole.
            long left = mLimit < 0 ? bytes : mLimit - delivered;
            int n = left < bytes ? int(left) : bytes;
            memset(buffer, mValue, size_t(n));
            delivered += n;
            return n;
        }

        int calls = 0;
        long delivered = 0;

    private:
        long mLimit;
        char mValue;
    };

    // Frames in one full queue chunk: 2048 bytes make 1024 frames. Tests multiply it to render
    // past a wanted number of chunks; a stereo chunk lasts half as long.
    const int kChunkFrames = VuAudioStreamQueue::CHUNK_BYTES / 2; // mono 16-bit

    // Gives every test a fresh VuAudio with 16 pool channels and two plain buffers. The tests
    // write that 16 as a literal, so the pool size cannot change here alone.
    class VuAudioTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Goes out of scope at the end of SetUp, while tests go on rendering on its device;
            // the device must outlive this object.
            Loopback loopback;
            ASSERT_NE(loopback.device, nullptr) << "OpenAL Soft loopback device unavailable";
            audio.initOnDevice(loopback.device, loopback.attributes, 16);
            device = loopback.device;
            // A fatal failure in SetUp makes gtest skip the test body, so the tests may use the
            // context and both buffers unchecked.
            ASSERT_NE(audio.getContext(), nullptr);
            // Ten seconds of quiet: longer than any test runs, and it only
            // advances when we render anyway.
            longPcm.assign(size_t(kMixRate) * 10, 0);
            // Mono 8-bit takes one byte per frame, so kMixRate * 10 bytes last ten seconds. The
            // two buffers have the same contents; tests tell them apart by pointer.
            longA = audio.createBuffer(longPcm.data(), int(longPcm.size()), kMixRate, 1, 8);
            longB = audio.createBuffer(longPcm.data(), int(longPcm.size()), kMixRate, 1, 8);
            ASSERT_NE(longA, nullptr);
            ASSERT_NE(longB, nullptr);
        }

        // Runs after the test that has already shut down too, so a second shutdown() has to be
        // harmless.
        void TearDown() override { audio.shutdown(); }

        // Returns the first match in pool order, or null. Acquired channels are outside the pool
        // and are not found, so call it while the wanted channel is still pooled.
        VuAudioChannel* channelHolding(VuAudioBuffer const* buffer)
        {
            for (int i = 0; i < audio.getPoolCount(); ++i)
                if (audio.getPoolChannel(i)->getBuffer() == buffer)
                    return audio.getPoolChannel(i);
            return nullptr;
        }

        VuAudio audio;
        ALCdevice* device = nullptr;
        std::vector<unsigned char> longPcm;
        VuAudioBuffer* longA = nullptr;
        VuAudioBuffer* longB = nullptr;
    };
}

TEST_F(VuAudioTest, InitMakesIdleChannelsWithDefaults)
{
    ASSERT_EQ(audio.getPoolCount(), 16);
    EXPECT_EQ(audio.getAcquiredCount(), 0);
    for (int i = 0; i < 16; ++i)
    {
        VuAudioChannel* c = audio.getPoolChannel(i);
        EXPECT_EQ(c->getOwner(), &audio);
        EXPECT_NE(c->getSource(), 0u);
        EXPECT_EQ(c->getBuffer(), nullptr);
        EXPECT_FLOAT_EQ(c->getVolume(), 1.0f);
        EXPECT_FLOAT_EQ(c->getPitch(), 1.0f);
        EXPECT_FALSE(c->isLooping());
        EXPECT_FALSE(c->isPlaying());
    }
}

// Fills the pool, then checks that one more play reuses the channel with the lowest start stamp.
TEST_F(VuAudioTest, FullPoolGivesUpTheChannelStartedLongestAgo)
{
    // The buffers outlast the test, so each play finds an idle channel until all 16 are busy.
    for (int i = 0; i < 16; ++i)
        audio.play(longA, 1.0f, 1.0f);
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(audio.getPoolChannel(i)->isPlaying());

    // The oldest is searched by stamp, not taken to be channel 0, so the test does not depend on
    // the order in which the pool was filled.
    VuAudioChannel* oldest = audio.getPoolChannel(0);
    for (int i = 1; i < 16; ++i)
        if (audio.getPoolChannel(i)->getTimeStamp() < oldest->getTimeStamp())
            oldest = audio.getPoolChannel(i);

    audio.play(longB, 0.5f, 1.5f);
    EXPECT_EQ(channelHolding(longB), oldest);
    EXPECT_TRUE(oldest->isPlaying());
    for (int i = 0; i < 16; ++i)
    {
        if (audio.getPoolChannel(i) != oldest)
        {
            // The reused channel must get a new stamp. If it kept the old one it would stay the
            // oldest, and each further play would cut off the sound just started.
            EXPECT_GT(oldest->getTimeStamp(), audio.getPoolChannel(i)->getTimeStamp());
        }
    }
}

TEST_F(VuAudioTest, AnIdleChannelIsTakenBeforeAnyBusyOne)
{
    for (int i = 0; i < 16; ++i)
        audio.play(longA, 1.0f, 1.0f);
    // Taken from the middle of the pool, so a choice by position alone would miss it.
    VuAudioChannel* idle = audio.getPoolChannel(11);
    idle->stop();

    audio.play(longB, 1.0f, 1.0f);
    EXPECT_EQ(channelHolding(longB), idle);
}

TEST_F(VuAudioTest, EqualStampsGoToTheEarliestInThePool)
{
    // The start counter is process-wide: make sure it has moved past the
    // stamp of fresh channels, then start with fresh ones.
    audio.play(longA, 1.0f, 1.0f);
    // The second init drops the first set of channels and buffers, which is why both buffers are
    // made again below. The fixture's device member still holds the earlier device, so nothing may
    // be rendered in this test from here on.
    Loopback loopback;
    audio.initOnDevice(loopback.device, loopback.attributes, 16);
    longA = audio.createBuffer(longPcm.data(), int(longPcm.size()), kMixRate, 1, 8);
    longB = audio.createBuffer(longPcm.data(), int(longPcm.size()), kMixRate, 1, 8);

    // Started directly, every channel keeps its creation stamp.
    for (int i = 0; i < 16; ++i)
    {
        // Going to the channel directly bypasses audio.play(), which is what hands out start
        // stamps. All 16 channels end up busy with equal stamps.
        audio.getPoolChannel(i)->setBuffer(longA);
        audio.getPoolChannel(i)->play();
    }
    // Channel 0 wins the tie and gets a newer stamp, so the next play finds the lowest stamp at
    // channel 1. That works only because the counter has already moved past the creation stamp.
    audio.play(longB, 1.0f, 1.0f);
    EXPECT_EQ(audio.getPoolChannel(0)->getBuffer(), longB);
    audio.play(longB, 1.0f, 1.0f);
    EXPECT_EQ(audio.getPoolChannel(1)->getBuffer(), longB);
}

TEST_F(VuAudioTest, PlaySetsVolumePitchAndTurnsLoopingOff)
{
    // In a fresh pool all channels are idle and equal, so the first play takes channel 0. Looping
    // is switched on beforehand to show that play() clears it.
    VuAudioChannel* c = audio.getPoolChannel(0);
    c->setLooping(true);
    audio.play(longA, 0.25f, 2.0f);
    EXPECT_EQ(c->getBuffer(), longA);
    EXPECT_FALSE(c->isLooping());
    EXPECT_EQ(sourceInt(c->getSource(), AL_LOOPING), AL_FALSE);
    EXPECT_FLOAT_EQ(sourceFloat(c->getSource(), AL_GAIN), 0.25f);
    EXPECT_FLOAT_EQ(sourceFloat(c->getSource(), AL_PITCH), 2.0f);
    EXPECT_FALSE(c->isStopped());
    EXPECT_TRUE(c->isPlaying());

    // A null buffer must not use up a channel: channel 1, next in line, stays empty.
    audio.play(nullptr, 1.0f, 1.0f);
    EXPECT_EQ(audio.getPoolChannel(1)->getBuffer(), nullptr);
}

TEST_F(VuAudioTest, PlayAllocatesNothing)
{
    // This play comes before the count is taken, so any cost of a first play stays out of the
    // comparison.
    audio.play(longA, 1.0f, 1.0f);
    int before = VuGetAllocationCount();
    // With one channel already busy, 15 of the 40 plays take idle channels and the other 25 reuse
    // busy ones, so both paths are held to no allocation.
    for (int i = 0; i < 40; ++i)
        audio.play(i % 2 ? longA : longB, 1.0f, 1.0f);
    EXPECT_EQ(VuGetAllocationCount(), before);
}

TEST_F(VuAudioTest, AcquiredChannelsAreNeverStolen)
{
    std::vector<VuAudioChannel*> held;
    // Leaves a single channel in the pool. The volume of 0.3 marks the held ones: a play that
    // touched them would set it to 1.
    for (int i = 0; i < 15; ++i)
    {
        VuAudioChannel* c = audio.acquireChannel();
        ASSERT_NE(c, nullptr);
        c->setBuffer(longA);
        c->setVolume(0.3f);
        c->play();
        held.push_back(c);
    }
    EXPECT_EQ(audio.getPoolCount(), 1);
    EXPECT_EQ(audio.getAcquiredCount(), 15);

    // The first play takes the one idle channel and the other four must reuse it, although the
    // held channels started earlier.
    for (int i = 0; i < 5; ++i)
        audio.play(longB, 1.0f, 1.0f);
    for (VuAudioChannel* c : held)
    {
        EXPECT_EQ(c->getBuffer(), longA);
        EXPECT_FLOAT_EQ(c->getVolume(), 0.3f);
        EXPECT_TRUE(c->isPlaying());
    }
    EXPECT_EQ(audio.getPoolChannel(0)->getBuffer(), longB);

    // Takes the last pool channel even though it is playing. After that, acquiring gives null,
    // which callers must be ready for.
    ASSERT_NE(audio.acquireChannel(), nullptr);
    EXPECT_EQ(audio.acquireChannel(), nullptr);
    audio.play(longB, 1.0f, 1.0f); // empty pool: nothing happens
    EXPECT_EQ(audio.getPoolCount(), 0);
}

TEST_F(VuAudioTest, AcquireStopsAndResetsButKeepsTheBuffer)
{
    // Volume and pitch differ from the defaults, so the later checks show a real reset. This is
    // the earliest start; the 15 plays that follow fill the rest of the pool.
    audio.play(longA, 0.5f, 1.5f);
    VuAudioChannel* played = channelHolding(longA);
    for (int i = 1; i < 16; ++i)
        audio.play(longB, 1.0f, 1.0f);

    // Every channel is busy, so the acquisition takes the oldest start.
    VuAudioChannel* c = audio.acquireChannel();
    ASSERT_EQ(c, played);
    EXPECT_TRUE(c->isStopped());
    EXPECT_FALSE(c->isPlaying());
    // The buffer is the one setting that survives acquisition, so a caller that wants another
    // sound must call setBuffer() before play().
    EXPECT_EQ(c->getBuffer(), longA);
    EXPECT_FLOAT_EQ(c->getVolume(), 1.0f);
    EXPECT_FLOAT_EQ(c->getPitch(), 1.0f);
    EXPECT_FALSE(c->isLooping());
    EXPECT_EQ(audio.getPoolCount(), 15);
}

TEST_F(VuAudioTest, ReleaseResetsTheChannelAndReturnsItOnce)
{
    VuAudioChannel* c = audio.acquireChannel();
    ASSERT_NE(c, nullptr);
    // Every setting is moved off its default first, so each check after the release proves that it
    // was put back.
    c->setBuffer(longA);
    c->setLooping(true);
    c->setVolume(0.2f);
    c->setPitch(0.5f);
    c->play();

    audio.releaseChannel(c);
    EXPECT_EQ(audio.getPoolCount(), 16);
    EXPECT_EQ(audio.getAcquiredCount(), 0);
    EXPECT_EQ(c->getBuffer(), nullptr);
    EXPECT_FALSE(c->isLooping());
    EXPECT_FLOAT_EQ(c->getVolume(), 1.0f);
    EXPECT_FLOAT_EQ(c->getPitch(), 1.0f);
    EXPECT_FALSE(c->isPlaying());
    // The source is queried as well, because the channel's getters alone would not show a value
    // that never reached OpenAL.
    EXPECT_EQ(sourceInt(c->getSource(), AL_BUFFER), 0);
    EXPECT_FLOAT_EQ(sourceFloat(c->getSource(), AL_GAIN), 1.0f);
    EXPECT_FLOAT_EQ(sourceFloat(c->getSource(), AL_PITCH), 1.0f);
    EXPECT_EQ(sourceInt(c->getSource(), AL_LOOPING), AL_FALSE);

    // A second release, or a release of a pool channel, changes nothing.
    audio.releaseChannel(c);
    audio.releaseChannel(audio.getPoolChannel(3));
    audio.releaseChannel(nullptr);
    EXPECT_EQ(audio.getPoolCount(), 16);
    // Counts how often the channel stands in the pool. Listed twice, it could be acquired by two
    // owners at once.
    int occurrences = 0;
    for (int i = 0; i < audio.getPoolCount(); ++i)
        occurrences += audio.getPoolChannel(i) == c;
    EXPECT_EQ(occurrences, 1);

    // All channels busy but c, which is idle: the next play takes it.
    for (int i = 0; i < 15; ++i)
        audio.play(longA, 1.0f, 1.0f);
    audio.play(longB, 1.0f, 1.0f);
    EXPECT_EQ(c->getBuffer(), longB);
}

TEST_F(VuAudioTest, CreateBufferRefusesWhatCannotPlay)
{
    struct Case
    {
        int bytes, frequency, channels, bits;
    };
    // Data must be whole frames: stereo 16-bit takes 4 bytes a frame, so 6 bytes leave 2 over. The
    // 96 bytes divide evenly into 32 frames of 24-bit mono, so that row is refused for its sample
    // size alone.
    const Case refused[] = {
        {64, 22050, 3, 16}, // three channels
        {64, 22050, 0, 16}, // no channels
        {96, 22050, 1, 24}, // 24-bit samples
        {64, 22050, 2, 12}, // 12-bit samples
        {6, 22050, 2, 16},  // not a whole number of stereo frames
        {3, 22050, 1, 16},  // half a sample
        {-4, 22050, 1, 16}, // negative size
        {64, 0, 1, 16},     // OpenAL rejects a zero rate
    };
    std::vector<unsigned char> pcm(128, 0x80);
    // Both counts are compared after the refusals: a refused call may neither register a buffer
    // nor leave memory behind.
    int buffers = audio.getBufferCount();
    int blocks = VuGetAllocationCount();
    for (Case const& c : refused)
        EXPECT_EQ(audio.createBuffer(pcm.data(), c.bytes, c.frequency, c.channels, c.bits), nullptr)
            << c.bytes << " bytes, " << c.frequency << " Hz, " << c.channels << " ch, " << c.bits << " bits";
    EXPECT_EQ(audio.createStreamingBuffer(nullptr, 22050, 3, 16), nullptr);
    EXPECT_EQ(audio.createStreamingBuffer(nullptr, 22050, 1, 24), nullptr);
    EXPECT_EQ(audio.getBufferCount(), buffers);
    EXPECT_EQ(VuGetAllocationCount(), blocks);

    // OpenAL keeps its own copy: the caller's memory may go at once.
    std::vector<unsigned char> copy(pcm);
    VuAudioBuffer* b = audio.createBuffer(copy.data(), 128, 22050, 2, 8);
    // clear() alone keeps the storage; shrink_to_fit() asks for it to be given back.
    copy.clear();
    copy.shrink_to_fit();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getOwner(), &audio);
    EXPECT_EQ(b->getSize(), 128);
    EXPECT_NE(b->getName(), 0u);
    EXPECT_FALSE(b->isStreaming());
    ALint size = 0;
    alGetBufferi(b->getName(), AL_SIZE, &size);
    EXPECT_EQ(size, 128);
    EXPECT_EQ(audio.getBufferCount(), buffers + 1);
}

TEST_F(VuAudioTest, DestroyingABufferStopsEveryChannelPlayingIt)
{
    std::vector<unsigned char> pcm(4096, 0x90);
    VuAudioBuffer* shared = audio.createBuffer(pcm.data(), int(pcm.size()), 8000, 1, 8);
    ASSERT_NE(shared, nullptr);
    // One channel from the pool and one acquired hold the same buffer, so destroyBuffer() has to
    // look in both sets.
    audio.play(shared, 1.0f, 1.0f);
    VuAudioChannel* held = audio.acquireChannel();
    held->setBuffer(shared);
    held->play();
    VuAudioChannel* pooled = channelHolding(shared);
    ASSERT_NE(pooled, nullptr);
    int buffers = audio.getBufferCount();

    audio.destroyBuffer(shared);
    for (VuAudioChannel* c : {pooled, held})
    {
        EXPECT_FALSE(c->isPlaying());
        EXPECT_TRUE(c->isStopped());
        EXPECT_EQ(c->getBuffer(), nullptr);
        // OpenAL refuses to delete a buffer that is still attached to a source, so the detaching
        // has to come before the deletion.
        EXPECT_EQ(sourceInt(c->getSource(), AL_BUFFER), 0);
    }
    EXPECT_EQ(audio.getBufferCount(), buffers - 1);
    audio.releaseChannel(held);
}

TEST_F(VuAudioTest, SetBufferKeepsThePlayStateAsItWas)
{
    VuAudioChannel* c = audio.acquireChannel();
    c->setBuffer(longA);
    c->play();
    // OpenAL does not accept a new AL_BUFFER on a playing source. The channel has to stop, swap
    // and start again for this to work.
    c->setBuffer(longB);
    EXPECT_TRUE(c->isPlaying());
    EXPECT_EQ(sourceInt(c->getSource(), AL_BUFFER), ALint(longB->getName()));

    c->stop();
    c->setBuffer(longA);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_EQ(sourceInt(c->getSource(), AL_BUFFER), ALint(longA->getName()));
    audio.releaseChannel(c);
}

TEST_F(VuAudioTest, MasterVolumeScalesTheMix)
{
    std::vector<short> loud(size_t(kMixRate), 12000);
    VuAudioBuffer* b = audio.createBuffer(loud.data(), int(loud.size() * 2), kMixRate, 1, 16);
    ASSERT_NE(b, nullptr);
    VuAudioChannel* c = audio.acquireChannel();
    c->setBuffer(b);
    // Keeps the one-second sound going through all the renders below.
    c->setLooping(true);
    c->play();
    // Sets the master volume and returns the largest absolute sample of the mix. Samples are
    // widened to int first, so -32768 has a valid absolute value.
    auto peak = [&](float master) {
        audio.setMasterVolume(master);
        render(device, 4096); // gain changes are ramped in; let it settle
        std::vector<short> out = render(device, 2048);
        int m = 0;
        for (short v : out)
            m = std::max(m, std::abs(int(v)));
        return m;
    };
    int full = peak(1.0f);
    int half = peak(0.5f);
    int none = peak(0.0f);
    EXPECT_GT(full, 4000);
    // The tolerance follows the measured level: a full peak of 8000 allows 3200 to 4800.
    EXPECT_NEAR(half, full / 2, full / 10);
    EXPECT_LE(none, 2); // dither at most
    // Starts at -1 so that a failed query cannot pass for the expected 0.
    ALfloat gain = -1;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.0f);
    audio.releaseChannel(c);
}

TEST_F(VuAudioTest, StreamingPrimesTheWholeQueueOnAttach)
{
    FakeStream stream(-1);
    VuAudioBuffer* b = audio.createStreamingBuffer(&stream, kMixRate, 1, 16);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isStreaming());
    // A streaming buffer has no OpenAL buffer of its own; its sound reaches the source as queued
    // chunks.
    EXPECT_EQ(b->getName(), 0u);
    EXPECT_EQ(b->getSize(), 0);
    EXPECT_EQ(stream.calls, 0); // nothing is read before the buffer is attached

    VuAudioChannel* c = audio.acquireChannel();
    c->setBuffer(b);
    EXPECT_TRUE(c->isStreaming());
    // One read per chunk: 24 chunks of 2048 bytes, 49152 in all.
    EXPECT_EQ(stream.calls, 24);
    EXPECT_EQ(stream.delivered, 24 * 2048);
    EXPECT_EQ(sourceInt(c->getSource(), AL_BUFFERS_QUEUED), 24);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(b->getQueue()->mLengths[i], 2048);
    // The stream is local to the test and gone before TearDown runs, so the channel lets go of the
    // buffer while the stream still exists.
    audio.releaseChannel(c);
}

TEST_F(VuAudioTest, StreamingRefillsWhatWasPlayed)
{
    FakeStream stream(-1);
    VuAudioBuffer* b = audio.createStreamingBuffer(&stream, kMixRate, 1, 16);
    VuAudioChannel* c = audio.acquireChannel();
    c->setBuffer(b);
    c->play();

    // Renders 5220 frames, a little over five chunks. The check below asks for four, so it does
    // not hang on the mixer's exact position.
    render(device, kChunkFrames * 5 + 100);
    ALint processed = sourceInt(c->getSource(), AL_BUFFERS_PROCESSED);
    ASSERT_GE(processed, 4);
    int calls = stream.calls;
    audio.updateStreaming();
    // Each finished chunk is taken off, filled by one read and queued again: with five finished,
    // calls go from 24 to 29.
    EXPECT_EQ(stream.calls, calls + processed);
    EXPECT_EQ(sourceInt(c->getSource(), AL_BUFFERS_QUEUED), 24);
    EXPECT_EQ(sourceInt(c->getSource(), AL_BUFFERS_PROCESSED), 0);
    EXPECT_TRUE(c->isPlaying());

    // A stopped stream neither refills nor restarts.
    render(device, kChunkFrames * 3);
    // OpenAL reports the whole queue of a stopped source as processed. The refill therefore has to
    // go by the channel's own stopped state, or it would read on and start the sound again.
    c->stop();
    calls = stream.calls;
    audio.updateStreaming();
    EXPECT_EQ(stream.calls, calls);
    EXPECT_FALSE(c->isPlaying());
    audio.releaseChannel(c);
}

TEST_F(VuAudioTest, AStreamThatRanDryStartsAgain)
{
    FakeStream stream(-1);
    VuAudioBuffer* b = audio.createStreamingBuffer(&stream, kMixRate, 1, 16);
    VuAudioChannel* c = audio.acquireChannel();
    c->setBuffer(b);
    c->play();

    // Play past the whole queue without refilling.
    render(device, kChunkFrames * 24 + 4096);
    // The source ended by itself for want of data; stop() was not called. That difference is why
    // updateStreaming() restarts it here but not in the test before.
    ASSERT_FALSE(c->isPlaying());
    audio.updateStreaming();
    EXPECT_TRUE(c->isPlaying());
    EXPECT_EQ(sourceInt(c->getSource(), AL_BUFFERS_QUEUED), 24);
    audio.releaseChannel(c);
}

TEST_F(VuAudioTest, AShortStreamDropsOutOfTheQueue)
{
    // Fills three chunks and puts 100 bytes in a fourth. The other 20 get nothing and are not
    // queued.
    FakeStream stream(3 * 2048 + 100);
    VuAudioBuffer* b = audio.createStreamingBuffer(&stream, kMixRate, 1, 16);
    VuAudioChannel* c = audio.acquireChannel();
    c->setBuffer(b);
    EXPECT_EQ(sourceInt(c->getSource(), AL_BUFFERS_QUEUED), 4);
    EXPECT_EQ(b->getQueue()->mLengths[3], 100);
    EXPECT_EQ(b->getQueue()->mLengths[4], 0);
    c->play();

    // The stream's 3122 frames are over well before these 6144. The update then takes off the four
    // chunks, gets no data for them, and has nothing to restart.
    render(device, kChunkFrames * 6);
    audio.updateStreaming();
    EXPECT_EQ(sourceInt(c->getSource(), AL_BUFFERS_QUEUED), 0);
    EXPECT_FALSE(c->isPlaying());
    audio.releaseChannel(c);
}

TEST_F(VuAudioTest, AnEmptyStreamQueuesNothingAndStaysSilent)
{
    FakeStream stream(0);
    VuAudioBuffer* b = audio.createStreamingBuffer(&stream, kMixRate, 2, 16);
    VuAudioChannel* c = audio.acquireChannel();
    c->setBuffer(b);
    EXPECT_EQ(sourceInt(c->getSource(), AL_BUFFERS_QUEUED), 0);
    c->play();
    for (int i = 0; i < 3; ++i)
    {
        audio.updateStreaming();
        EXPECT_FALSE(c->isPlaying());
    }
    // All the reads come from the attach, which tried each of the 24 chunks. With nothing queued
    // there is nothing finished to refill, so the updates do not read.
    EXPECT_EQ(stream.calls, 24);
    audio.releaseChannel(c);
}

TEST_F(VuAudioTest, SwitchingBetweenPlainAndStreamingBuffers)
{
    FakeStream first(-1, 0x11), second(-1, 0x22);
    VuAudioBuffer* s1 = audio.createStreamingBuffer(&first, kMixRate, 1, 16);
    VuAudioBuffer* s2 = audio.createStreamingBuffer(&second, kMixRate, 2, 16);
    VuAudioChannel* c = audio.acquireChannel();
    ALuint source = c->getSource();

    c->setBuffer(longA);
    c->play();
    // OpenAL will not queue onto a source that still has a plain buffer attached, so the old one
    // must be detached first.
    c->setBuffer(s1); // plain to stream
    EXPECT_TRUE(c->isPlaying());
    EXPECT_TRUE(c->isStreaming());
    EXPECT_EQ(sourceInt(source, AL_BUFFERS_QUEUED), 24);

    render(device, kChunkFrames * 2 + 10);
    // Chunks in one queue must share a format, so the mono chunks have to leave the source before
    // the stereo ones go in.
    c->setBuffer(s2); // stream to stream, of another format
    EXPECT_TRUE(c->isPlaying());
    EXPECT_EQ(sourceInt(source, AL_BUFFERS_QUEUED), 24);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(s1->getQueue()->mLengths[i], 0);
    // The new stream is read from scratch for the whole queue.
    EXPECT_EQ(second.calls, 24);

    c->setBuffer(longB); // stream to plain
    EXPECT_FALSE(c->isStreaming());
    EXPECT_TRUE(c->isPlaying());
    EXPECT_EQ(sourceInt(source, AL_BUFFER), ALint(longB->getName()));
    // OpenAL counts a plain buffer as a queue of one, so 1 here means that no stream chunk is
    // left.
    EXPECT_EQ(sourceInt(source, AL_BUFFERS_QUEUED), 1);

    c->setBuffer(nullptr);
    EXPECT_EQ(sourceInt(source, AL_BUFFER), 0);
    EXPECT_FALSE(c->isPlaying());
    audio.releaseChannel(c);
}

TEST_F(VuAudioTest, ShutdownReleasesEverything)
{
    FakeStream stream(-1);
    // Nothing is released by hand: shutdown() has to cope with an acquired channel that holds a
    // stream and a pool channel that is playing.
    audio.acquireChannel()->setBuffer(audio.createStreamingBuffer(&stream, kMixRate, 1, 16));
    audio.play(longA, 1.0f, 1.0f);
    audio.shutdown();
    EXPECT_EQ(audio.getPoolCount(), 0);
    EXPECT_EQ(audio.getAcquiredCount(), 0);
    EXPECT_EQ(audio.getBufferCount(), 0);
    EXPECT_EQ(audio.getDevice(), nullptr);
    EXPECT_EQ(audio.getContext(), nullptr);
}

TEST(VuAudioLifetime, InitAndShutdownLeaveNoBlocks)
{
    int before = VuGetAllocationCount();
    {
        // The inner block has no explicit shutdown(), so the destructor must have freed everything
        // by the final count.
        VuAudio audio;
        Loopback loopback;
        audio.initOnDevice(loopback.device, loopback.attributes, 16);
        FakeStream stream(-1);
        std::vector<unsigned char> pcm(256, 0);
        audio.createBuffer(pcm.data(), 256, 22050, 1, 8);
        audio.acquireChannel()->setBuffer(audio.createStreamingBuffer(&stream, 22050, 1, 16));
        EXPECT_GT(VuGetAllocationCount(), before);
        // Also detaches the buffer that reads from the stream, which is destroyed before audio at
        // the end of the block.
        audio.init(4); // init again releases the first set
        EXPECT_EQ(audio.getPoolCount(), 4);
        EXPECT_EQ(audio.getBufferCount(), 0);
    }
    EXPECT_EQ(VuGetAllocationCount(), before);
}

TEST(VuAudioLifetime, DefaultDeviceOpensWithoutSoundHardware)
{
    // setenv returns 0 on success, also when the variable was already set and has been left as it
    // was.
    ASSERT_EQ(sNullDriver, 0);
    VuAudio audio;
    audio.init(16);
    EXPECT_NE(audio.getDevice(), nullptr);
    EXPECT_EQ(audio.getPoolCount(), 16);
    std::vector<unsigned char> pcm(8000, 0x80);
    VuAudioBuffer* b = audio.createBuffer(pcm.data(), int(pcm.size()), 8000, 1, 8);
    ASSERT_NE(b, nullptr);
    audio.play(b, 1.0f, 1.0f);
    audio.shutdown();
}

TEST(VuAudioLifetime, WithoutADeviceEverythingRunsSilent)
{
    VuAudio audio;
    // With no device the channels are still created, so callers can play, acquire and release
    // without checking for sound.
    audio.initOnDevice(nullptr, nullptr, 3);
    EXPECT_EQ(audio.getPoolCount(), 3);
    std::vector<unsigned char> pcm(64, 0);
    VuAudioBuffer* b = audio.createBuffer(pcm.data(), 64, 22050, 1, 8);
    ASSERT_NE(b, nullptr);
    audio.play(b, 1.0f, 1.0f);
    FakeStream stream(-1);
    VuAudioChannel* c = audio.acquireChannel();
    c->setBuffer(audio.createStreamingBuffer(&stream, 22050, 1, 16));
    c->play();
    audio.updateStreaming();
    EXPECT_FALSE(c->isPlaying());
    audio.releaseChannel(c);
    audio.destroyBuffer(b);
    // Two buffers were made and one destroyed; the streaming one is left to the destructor.
    EXPECT_EQ(audio.getBufferCount(), 1);
}
