/*
 * Drives one OpenAL source, which plays either a single buffer or a queue of chunks fed from a
 * stream. Giving the channel a streaming buffer fills the queue through primeQueue, and
 * updateStreaming then refills each chunk that has been played. The mStopped flag tells a source
 * halted by stop from one that ran out of data, so that just the latter is restarted.
 */
#include "audio/VuAudioChannel.h"

#include "audio/VuAudioBuffer.h"
#include "audio/VuAudioStream.h"

VuAudioChannel::VuAudioChannel(VuAudio* owner)
    : mOwner(owner), mSource(0), mBuffer(nullptr), mVolume(1.0f), mPitch(1.0f), mLooping(false),
      mTimeStamp(0), mStreaming(false), mStopped(false)
{
    alGenSources(1, &mSource);
}

void VuAudioChannel::setBuffer(VuAudioBuffer const* buffer)
{
    // The preset value holds if OpenAL writes nothing, as when there is no context.
    ALint state = AL_STOPPED;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    bool wasPlaying = state == AL_PLAYING;
    // Stopping marks every queued chunk as processed, which OpenAL requires before the loop below
    // can unqueue them.
    alSourceStop(mSource);

    if (mBuffer && mBuffer->isStreaming())
    {
        ALint queued = 0;
        alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
        for (int i = 0; i < queued; ++i)
        {
            ALuint name = 0;
            alSourceUnqueueBuffers(mSource, 1, &name);
        }
        VuAudioStreamQueue* queue = mBuffer->getQueue();
        for (int i = 0; i < VuAudioStreamQueue::CHUNK_COUNT; ++i)
            queue->mLengths[i] = 0;
    }

    // Whatever was attached or queued goes, so that a queue can follow a
    // plain buffer and one stream can follow another.
    alSourcei(mSource, AL_BUFFER, 0);

    mBuffer = buffer;
    if (!buffer)
    {
        mStreaming = false;
        return;
    }

    if (buffer->isStreaming())
    {
        // Set before anything plays, so that VuAudio's update loop includes this channel.
        mStreaming = true;
        primeQueue();
    }
    else
    {
        mStreaming = false;
        alSourcei(mSource, AL_BUFFER, (ALint)buffer->getName());
    }

    if (wasPlaying)
        alSourcePlay(mSource);
}

void VuAudioChannel::primeQueue()
{
    VuAudioStreamQueue* queue = mBuffer->getQueue();
    for (int i = 0; i < VuAudioStreamQueue::CHUNK_COUNT; ++i)
    {
        // A missing stream or a length outside 0 to 2048 counts as no data. Such a chunk is not
        // queued, and as updateStreaming refills what comes off the queue, it stays unused until
        // the next priming.
        int length = queue->mStream ? queue->mStream->getData(queue->mChunks[i], VuAudioStreamQueue::CHUNK_BYTES) : 0;
        if (length < 0 || length > VuAudioStreamQueue::CHUNK_BYTES)
            length = 0;
        queue->mLengths[i] = length;
        if (length > 0)
        {
            alBufferData(queue->mNames[i], queue->mFormat, queue->mChunks[i], length, queue->mFrequency);
            alSourceQueueBuffers(mSource, 1, &queue->mNames[i]);
        }
    }
}

void VuAudioChannel::play()
{
    alSourcePlay(mSource);
    mStopped = false;
}

void VuAudioChannel::stop()
{
    alSourceStop(mSource);
    mStopped = true;
}

bool VuAudioChannel::isPlaying() const
{
    ALint state = AL_STOPPED;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void VuAudioChannel::setLooping(bool looping)
{
    // OpenAL does not report the chunks of a looping source as processed, so looping suits a plain
    // buffer and would starve updateStreaming of chunks to refill.
    mLooping = looping;
    alSourcei(mSource, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void VuAudioChannel::setPitch(float pitch)
{
    mPitch = pitch;
    alSourcef(mSource, AL_PITCH, pitch);
}

void VuAudioChannel::setVolume(float volume)
{
    mVolume = volume;
    alSourcef(mSource, AL_GAIN, volume);
}

void VuAudioChannel::updateStreaming()
{
    // A stopped source reports its whole queue as processed, so without the mStopped test a silent
    // channel would go on draining the stream.
    if (!mStreaming || mStopped || !mBuffer)
        return;

    VuAudioStreamQueue* queue = mBuffer->getQueue();
    ALint processed = 0;
    alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
    for (int n = 0; n < processed; ++n)
    {
        ALuint name = 0;
        alSourceUnqueueBuffers(mSource, 1, &name);
        // OpenAL returns just a name, so the chunk memory that belongs to it is looked up. The
        // full queue holds 24 * 2048 = 49152 bytes, about 0.28 seconds of 16-bit stereo at 44100
        // Hz, which bounds the time between two updates.
        for (int i = 0; i < VuAudioStreamQueue::CHUNK_COUNT; ++i)
        {
            if (queue->mNames[i] != name)
                continue;
            int length = queue->mStream ? queue->mStream->getData(queue->mChunks[i], VuAudioStreamQueue::CHUNK_BYTES) : 0;
            if (length < 0 || length > VuAudioStreamQueue::CHUNK_BYTES)
                length = 0;
            queue->mLengths[i] = length;
            if (length > 0)
            {
                // New data may go in now because the buffer is off the queue; it rejoins at the
                // end, which keeps the stream in order.
                alBufferData(name, queue->mFormat, queue->mChunks[i], length, queue->mFrequency);
                alSourceQueueBuffers(mSource, 1, &name);
            }
            break;
        }
    }

    // A source that ran dry stops by itself; start it again on what was
    // just queued.
    if (!mStopped && !isPlaying())
        alSourcePlay(mSource);
}
