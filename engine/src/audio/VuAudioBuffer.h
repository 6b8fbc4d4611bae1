#pragma once

#include <AL/al.h>

class VuAudio;
class VuAudioStream;

// The queue behind a streaming buffer: 24 chunks of 2048 bytes that are
// filled from the stream and handed to OpenAL in turn, all in one block.
struct VuAudioStreamQueue
{
    enum
    {
        CHUNK_COUNT = 24,
        CHUNK_BYTES = 2048
    };

    ALuint mNames[CHUNK_COUNT];
    char mChunks[CHUNK_COUNT][CHUNK_BYTES];
    int mLengths[CHUNK_COUNT];
    VuAudioStream* mStream;
    int mFrequency;
    ALenum mFormat;
};

// A sound held by OpenAL, either decoded whole (one OpenAL buffer) or fed
// piece by piece from a stream. Made and destroyed only by its VuAudio.
class VuAudioBuffer
{
public:
    ~VuAudioBuffer() {}

    VuAudio* getOwner() const { return mOwner; }
    ALuint getName() const { return mName; }
    int getSize() const { return mSize; }
    bool isStreaming() const { return mQueue != nullptr; }
    VuAudioStreamQueue* getQueue() const { return mQueue; }

private:
    friend class VuAudio;

    VuAudioBuffer(VuAudio* owner) : mOwner(owner), mName(0), mSize(0), mQueue(nullptr) {}

    VuAudio* mOwner;
    ALuint mName;
    int mSize;
    VuAudioStreamQueue* mQueue;
};
