#pragma once

#include "base/VuString.h"

class VuInputStream;
class VuOutputStream;

// Reads a RIFF WAVE file of PCM samples and hands the samples on as stored.
// The sound manager reads the fields directly after a successful init.
class VuWavDecoder
{
public:
    VuWavDecoder()
        : mStream(nullptr), mChannels(0), mSampleRate(0), mBitsPerSample(0), mBitRate(0), mBytesLeft(0),
          mCutShort(false)
    {
    }
    ~VuWavDecoder() {}

    // The most chunks passed over before the samples: a file of ours holds
    // none, one from a sound editor a handful, and a file of millions of
    // empty ones would be walked chunk by chunk.
    enum { MAX_CHUNKS_BEFORE_DATA = 64 };

    // Reads the header up to the first data byte; size is the whole file's.
    // False, with the reason in mProblem, for a file the device cannot play:
    // not PCM, not mono or stereo of 8 or 16 bits, a rate outside
    // VU_AUDIO_MIN_RATE to VU_AUDIO_MAX_RATE, a header cut short, more than
    // MAX_CHUNKS_BEFORE_DATA chunks before the samples.
    bool init(VuInputStream& stream, int size);
    // Copies the sample bytes to the output stream.
    bool decodeAll(VuOutputStream& out);

    VuInputStream* mStream;
    int mChannels;
    int mSampleRate;
    int mBitsPerSample;
    int mBitRate;
    int mBytesLeft;
    // The data chunk claims more than the file holds: what it holds plays.
    bool mCutShort;
    VuString mProblem; // why init refused the file

private:
    bool refuse(VuString const& why);
};
