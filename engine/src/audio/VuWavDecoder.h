#pragma once

class VuInputStream;
class VuOutputStream;

// Reads a RIFF WAVE file of PCM samples and hands the samples on as stored.
// The sound manager reads the fields directly after a successful init.
class VuWavDecoder
{
public:
    VuWavDecoder()
        : mStream(nullptr), mChannels(0), mSampleRate(0), mBitsPerSample(0), mBitRate(0), mBytesLeft(0)
    {
    }
    ~VuWavDecoder() {}

    // Reads the header up to the first data byte; size is the whole file's.
    bool init(VuInputStream& stream, int size);
    // Copies the sample bytes to the output stream.
    bool decodeAll(VuOutputStream& out);

    VuInputStream* mStream;
    int mChannels;
    int mSampleRate;
    int mBitsPerSample;
    int mBitRate;
    int mBytesLeft;
};
