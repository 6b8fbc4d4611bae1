#pragma once

#include "base/VuString.h"

class VuInputStream;
class VuOutputStream;
struct VuVorbisState;

// Decodes an Ogg Vorbis stream (mono or stereo) into 16-bit PCM through
// libogg and libvorbis. One decoder serves file after file: init on an
// initialised decoder shuts it down first.
class VuVorbisDecoder
{
public:
    VuVorbisDecoder();
    ~VuVorbisDecoder();

    VuVorbisDecoder(VuVorbisDecoder const&) = delete;
    VuVorbisDecoder& operator=(VuVorbisDecoder const&) = delete;

    // Ours hold a few KB before their first sound; a huge comment or a run of
    // pages that are no header would take the memory and time a game sound
    // never needs.
    enum { MAX_HEADER_BYTES = 1024 * 1024 };
    // Pages and packets in a row that give no sound: a real stream gives
    // sound every packet or two, and a stream of empty pages, holes or
    // another stream's pages would make one request read the whole file.
    enum { MAX_SILENT_STEPS = 256 };

    // Reads the three header packets; size is the stream's length in bytes.
    // False, with the reason in getProblem, for a stream that is not Vorbis,
    // whose headers are broken, cut short or longer than MAX_HEADER_BYTES,
    // or that the device cannot play (not mono or stereo, a rate outside
    // VU_AUDIO_MIN_RATE to VU_AUDIO_MAX_RATE).
    bool init(VuInputStream& stream, int size);
    VuString const& getProblem() const { return mProblem; }
    void shutdown();

    bool isInitialised() const { return mInitialised; }
    int getChannelCount() const;
    int getFrequency() const;

    // One pass of decoding into buffer; returns the bytes written, always
    // whole frames. Decoding ends at the stream's last page (a chained
    // stream after it is not played), and stops for good after
    // MAX_SILENT_STEPS pages and packets without sound, with the reason in
    // getProblem.
    int decodeInternal(void* buffer, int bytes);
    // Fills as much of the buffer as the stream still gives.
    int decode(void* buffer, int bytes);
    // Decodes the rest of the stream into the output stream.
    bool decodeAll(VuOutputStream& out);

    // True once the data ran out before the stream's last page: the file
    // was cut short, and what it held has been played.
    bool isCutShort() const { return mRanOut && !mSawLastPage; }

    // Whether the stream of size bytes holds its last page, read through
    // without decoding: false for a file cut short, which can then be said
    // before it plays rather than once it has.
    static bool endsOnItsLastPage(VuInputStream& stream, int size);

    // One float sample as a 16-bit sample, rounded and clamped.
    static short convertSample(float x);

private:
    enum ReadResult
    {
        READ_OK,
        READ_EMPTY,
        READ_FAILED
    };
    ReadResult readChunk();
    // Stops decoding for good, saying why; returns written.
    int stopSilent(int written);
    void clearPartial(int stage);

    VuVorbisState* mState;
    VuInputStream* mStream;
    int mBytesLeft;
    bool mInitialised;
    bool mSawLastPage;
    bool mRanOut;
    int mSilentSteps;
    VuString mProblem;
};
