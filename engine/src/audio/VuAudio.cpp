/*
 * Makes and frees the OpenAL device, context, sources and buffers, and shares a fixed set of
 * channels among the sounds. A channel sits either in mPool, where play may take it for any sound,
 * or in mAcquired, where it belongs to one caller until releaseChannel moves it back. Both play
 * and acquireChannel choose through findBestChannel, which stamps its choice. An init must come
 * before sounds are made, since it begins with a shutdown that frees every channel and buffer.
 * Streaming buffers also need updateStreaming called regularly while they play.
 */
#include "audio/VuAudio.h"

#include "audio/VuAudioBuffer.h"
#include "audio/VuAudioChannel.h"
#include "audio/VuAudioFormat.h"
#include "base/VuDebug.h"
#include "base/VuMemory.h"
#include "base/VuString.h"

#include <AL/al.h>

// Every start of a channel by play or acquireChannel takes the next stamp,
// so the smallest stamp marks the channel started longest ago.
static int sChannelStarts = 0;

static VuAudio::DeviceOpener sDeviceOpener = nullptr;

void VuAudio::setDeviceOpener(DeviceOpener opener)
{
    sDeviceOpener = opener;
}

VuAudio::VuAudio() : mContext(nullptr), mDevice(nullptr)
{
}

VuAudio::~VuAudio()
{
    shutdown();
}

void VuAudio::init(int channelCount)
{
    // The old device is closed before a new one is opened. The second shutdown, in initOnDevice,
    // then finds nothing left to do and serves callers who come in there directly.
    shutdown();
    ALCint const* attributes = nullptr;
    ALCdevice* device = sDeviceOpener ? sDeviceOpener(&attributes) : alcOpenDevice(nullptr);
    if (!device)
        VuDebug::printLine("No sound device: playing without sound");
    initOnDevice(device, attributes, channelCount);
}

void VuAudio::initOnDevice(ALCdevice* device, ALCint const* contextAttributes, int channelCount)
{
    shutdown();

    mDevice = device;
    // With a null device mContext stays null from the shutdown above, and the channels are still
    // made below.
    if (mDevice)
    {
        mContext = alcCreateContext(mDevice, contextAttributes);
        if (mContext)
            alcMakeContextCurrent(mContext);
    }

    // The channels come after the context is made current, because each constructor asks OpenAL
    // for its source.
    for (int i = 0; i < channelCount; ++i)
    {
        VuAudioChannel* channel = new (VU_MEM_DEFAULT) VuAudioChannel(this);
        mPool.add(channel);
    }
}

void VuAudio::shutdown()
{
    // Sources and buffers belong to our context; make sure it is the one the
    // deletions below act on.
    if (mContext && alcGetCurrentContext() != mContext)
        alcMakeContextCurrent(mContext);

    // Channels go before buffers: OpenAL refuses to delete a buffer still attached to a source,
    // and setBuffer(nullptr) still reads the queue of a streaming buffer while detaching it.
    destroyChannels(mPool);
    destroyChannels(mAcquired);

    for (int i = 0; i < mBuffers.getCount(); ++i)
        releaseBufferObject(mBuffers[i]);
    mBuffers.resize(0);

    // The order is fixed by OpenAL: a context is released as current before it is destroyed, and a
    // device can be closed once its contexts are gone.
    if (mContext)
    {
        if (alcGetCurrentContext() == mContext)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(mContext);
        mContext = nullptr;
    }
    if (mDevice)
    {
        alcCloseDevice(mDevice);
        mDevice = nullptr;
    }
}

void VuAudio::setMasterVolume(float volume)
{
    alListenerf(AL_GAIN, volume);
}

VuAudioBuffer* VuAudio::createBuffer(void const* data, int bytes, int frequency, int channels, int bits)
{
    ALenum format = 0;
    if (!VuAudioFormat(channels, bits, format))
        return nullptr;

    // A frame is one sample for each channel: 2 channels of 16 bits make 4 bytes, so 4096 bytes
    // pass and 4098 are refused with 2 left over. Zero bytes pass, even with null data.
    int frameBytes = channels * bits / 8;
    if (bytes < 0 || bytes % frameBytes != 0 || (bytes > 0 && !data))
    {
        VuDebug::printLine(VuString("Sound data is not a whole number of frames: ") + bytes + " bytes");
        return nullptr;
    }

    VuAudioBuffer* buffer = new (VU_MEM_DEFAULT) VuAudioBuffer(this);
    alGenBuffers(1, &buffer->mName);
    buffer->mSize = bytes;

    // Only with a context can OpenAL say whether it took the data; without
    // one the game runs silent and the buffer is kept as a placeholder.
    if (mContext)
        alGetError();
    // The alGetError above clears any older error, so the check below sees what this call reports.
    alBufferData(buffer->mName, format, data, bytes, frequency);
    if (mContext && alGetError() != AL_NO_ERROR)
    {
        VuDebug::printLine(VuString("OpenAL refused sound data: ") + bytes + " bytes at " + frequency + " Hz");
        // The buffer is not in mBuffers yet, so freeing it here leaves no stale entry behind.
        releaseBufferObject(buffer);
        return nullptr;
    }

    mBuffers.add(buffer);
    return buffer;
}

// Reads nothing from the stream yet: the chunks are filled when a channel is given the buffer. The
// buffer's own mName stays 0 and the sound lives in the queue's names. The stream is just pointed
// to; releaseBufferObject frees the queue and leaves the stream alone.
VuAudioBuffer* VuAudio::createStreamingBuffer(VuAudioStream* stream, int frequency, int channels, int bits)
{
    ALenum format = 0;
    if (!VuAudioFormat(channels, bits, format))
        return nullptr;

    VuAudioBuffer* buffer = new (VU_MEM_DEFAULT) VuAudioBuffer(this);
    VuAudioStreamQueue* queue = new (VU_MEM_DEFAULT) VuAudioStreamQueue;
    // Names start at 0 so that, if alGenBuffers hands out none, the later delete gets zeros, which
    // OpenAL ignores.
    for (int i = 0; i < VuAudioStreamQueue::CHUNK_COUNT; ++i)
    {
        queue->mNames[i] = 0;
        queue->mLengths[i] = 0;
    }
    queue->mStream = stream;
    queue->mFrequency = frequency;
    queue->mFormat = format;
    alGenBuffers(VuAudioStreamQueue::CHUNK_COUNT, queue->mNames);
    buffer->mQueue = queue;

    mBuffers.add(buffer);
    return buffer;
}

void VuAudio::destroyBuffer(VuAudioBuffer* buffer)
{
    if (!buffer)
        return;

    // Both lists are searched, as several channels may hold the same buffer. Each must let go
    // before the OpenAL names are deleted and the queue is freed.
    for (int i = 0; i < mPool.getCount(); ++i)
    {
        VuAudioChannel* channel = mPool[i];
        if (channel->mBuffer == buffer)
        {
            channel->stop();
            channel->setBuffer(nullptr);
        }
    }
    for (int i = 0; i < mAcquired.getCount(); ++i)
    {
        VuAudioChannel* channel = mAcquired[i];
        if (channel->mBuffer == buffer)
        {
            channel->stop();
            channel->setBuffer(nullptr);
        }
    }

    for (int i = 0; i < mBuffers.getCount(); ++i)
    {
        if (mBuffers[i] == buffer)
        {
            mBuffers.remove(i);
            break;
        }
    }
    releaseBufferObject(buffer);
}

void VuAudio::destroyChannels(VuArray<VuAudioChannel*>& channels)
{
    for (int i = 0; i < channels.getCount(); ++i)
    {
        VuAudioChannel* channel = channels[i];
        channel->setBuffer(nullptr);
        alDeleteSources(1, &channel->mSource);
        VU_DELETE(channel);
    }
    channels.resize(0);
}

void VuAudio::releaseBufferObject(VuAudioBuffer* buffer)
{
    // A streaming buffer has no name of its own, and a plain one has no queue.
    if (buffer->mName != 0)
        alDeleteBuffers(1, &buffer->mName);
    if (buffer->mQueue)
    {
        alDeleteBuffers(VuAudioStreamQueue::CHUNK_COUNT, buffer->mQueue->mNames);
        VuFree(buffer->mQueue);
    }
    VU_DELETE(buffer);
}

void VuAudio::play(VuAudioBuffer* buffer, float volume, float pitch)
{
    // Acquired channels leave the pool, so once all are handed out the sound is dropped without a
    // message.
    if (!buffer || mPool.getCount() == 0)
        return;

    VuAudioChannel* channel = findBestChannel();
    // The stop comes before setBuffer, which restarts a source it finds playing; the new sound
    // would otherwise begin with the old volume and pitch.
    channel->stop();
    channel->setLooping(false);
    channel->setBuffer(buffer);
    channel->setVolume(volume);
    channel->setPitch(pitch);
    channel->play();
}

VuAudioChannel* VuAudio::acquireChannel()
{
    if (mPool.getCount() == 0)
        return nullptr;

    // This may cut off a playing sound. The channel's last buffer stays attached until the caller
    // sets another.
    VuAudioChannel* channel = findBestChannel();
    channel->stop();
    for (int i = 0; i < mPool.getCount(); ++i)
    {
        if (mPool[i] == channel)
        {
            mPool.remove(i);
            break;
        }
    }
    mAcquired.add(channel);
    channel->setPitch(1.0f);
    channel->setVolume(1.0f);
    channel->setLooping(false);
    return channel;
}

void VuAudio::releaseChannel(VuAudioChannel* channel)
{
    // Only a channel handed out by acquireChannel goes back to the pool; a
    // second release, or a pool channel, must not appear there twice.
    int index = -1;
    for (int i = 0; i < mAcquired.getCount(); ++i)
    {
        if (mAcquired[i] == channel)
        {
            index = i;
            break;
        }
    }
    if (index < 0)
        return;

    // Back to the defaults, with no buffer held, so the next user inherits nothing from this one.
    channel->stop();
    channel->setBuffer(nullptr);
    channel->setLooping(false);
    channel->setVolume(1.0f);
    channel->setPitch(1.0f);
    mAcquired.remove(index);
    mPool.add(channel);
}

// Acquired channels are served too, so their holders need not refill them.
void VuAudio::updateStreaming()
{
    for (int i = 0; i < mPool.getCount(); ++i)
        if (mPool[i]->mStreaming)
            mPool[i]->updateStreaming();
    for (int i = 0; i < mAcquired.getCount(); ++i)
        if (mAcquired[i]->mStreaming)
            mAcquired[i]->updateStreaming();
}

// Takes the first channel in the pool that is not playing, or else the one with the smallest
// stamp: with all busy and stamps 7, 4 and 9, the second is taken and gets the next stamp, say 10.
// The pool must not be empty, since mPool[0] is read unchecked; both callers test for that first.
VuAudioChannel* VuAudio::findBestChannel()
{
    VuAudioChannel* best = nullptr;
    for (int i = 0; i < mPool.getCount(); ++i)
    {
        if (!mPool[i]->isPlaying())
        {
            best = mPool[i];
            break;
        }
    }
    if (!best)
    {
        best = mPool[0];
        for (int i = 1; i < mPool.getCount(); ++i)
            if (mPool[i]->mTimeStamp < best->mTimeStamp)
                best = mPool[i];
    }

    best->mTimeStamp = sChannelStarts;
    ++sChannelStarts;
    return best;
}
