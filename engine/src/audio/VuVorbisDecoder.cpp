/*
 * Turns Ogg Vorbis data into interleaved 16-bit samples by passing it through libogg and libvorbis
 * one stage at a time. Bytes go from the input stream into the sync state in chunks, come out as
 * pages, go into the stream state, come out as packets and end as float samples in the dsp state.
 * A successful init must come first, since it consumes the headers and leaves all these states
 * ready for decoding. The input stream is kept by pointer and must outlive the decoding. Position,
 * end and silence counters persist between calls, so each decode request continues where the last
 * one stopped.
 */
#include "audio/VuVorbisDecoder.h"

#include "audio/VuAudioFormat.h"

#include "base/VuInputStream.h"
#include "base/VuMemory.h"
#include "base/VuOutputStream.h"

#include <vorbis/codec.h>

#include <cmath>
#include <cstring>

// The libraries link these members to each other: dsp keeps a pointer to info, and block one to
// dsp. The struct therefore stays at one address from init to shutdown.
struct VuVorbisState
{
    ogg_sync_state sync;
    ogg_stream_state stream;
    ogg_page page;
    ogg_packet packet;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
};

namespace
{
    const int READ_CHUNK_BYTES = 4096;

    // How far a failed init got, so that exactly what was set up is released.
    enum Stage
    {
        // The values are cumulative: clearPartial releases the given stage and those below it.
        STAGE_SYNC = 1,
        STAGE_HEADERS = 2,
        STAGE_DSP = 3
    };
}

short VuVorbisDecoder::convertSample(float x)
{
    // Symmetric range: -1 gives -32767, never -32768.
    float v = std::floor(x * 32767.0f + 0.5f);
    // The comparison is negated so that NaN enters this branch too and becomes 0. An x of 1.2
    // gives 39320 and is clamped to 32767, while 0.5 gives 16384.
    if (!(v <= 32767.0f))
        v = v != v ? 0.0f : 32767.0f;
    if (v < -32767.0f)
        v = -32767.0f;
    return short(v);
}

VuVorbisDecoder::VuVorbisDecoder()
    : mStream(nullptr), mBytesLeft(0), mInitialised(false), mSawLastPage(false), mRanOut(false), mSilentSteps(0)
{
    mState = static_cast<VuVorbisState*>(VuAlloc(sizeof(VuVorbisState), nullptr));
    // Zeroed state makes getChannelCount and getFrequency return 0 until an init succeeds.
    memset(mState, 0, sizeof(VuVorbisState));
}

VuVorbisDecoder::~VuVorbisDecoder()
{
    if (mInitialised)
        shutdown();
    VuFree(mState);
}

void VuVorbisDecoder::shutdown()
{
    // The block goes before the dsp it belongs to, and info after the dsp, whose clearing still
    // reads it.
    vorbis_block_clear(&mState->block);
    vorbis_dsp_clear(&mState->dsp);
    ogg_stream_clear(&mState->stream);
    vorbis_comment_clear(&mState->comment);
    vorbis_info_clear(&mState->info);
    ogg_sync_clear(&mState->sync);
    memset(mState, 0, sizeof(VuVorbisState));
    mInitialised = false;
}

void VuVorbisDecoder::clearPartial(int stage)
{
    if (stage >= STAGE_DSP)
        vorbis_dsp_clear(&mState->dsp);
    if (stage >= STAGE_HEADERS)
    {
        ogg_stream_clear(&mState->stream);
        vorbis_comment_clear(&mState->comment);
        vorbis_info_clear(&mState->info);
    }
    if (stage >= STAGE_SYNC)
        ogg_sync_clear(&mState->sync);
    memset(mState, 0, sizeof(VuVorbisState));
    mInitialised = false;
}

int VuVorbisDecoder::getChannelCount() const
{
    return mState->info.channels;
}

int VuVorbisDecoder::getFrequency() const
{
    return int(mState->info.rate);
}

VuVorbisDecoder::ReadResult VuVorbisDecoder::readChunk()
{
    if (mBytesLeft <= 0 || !mStream)
        return READ_EMPTY;
    int amount = mBytesLeft < READ_CHUNK_BYTES ? mBytesLeft : READ_CHUNK_BYTES;
    char* buffer = ogg_sync_buffer(&mState->sync, READ_CHUNK_BYTES);
    // Counted off before the read, so 10000 bytes go as 4096, 4096 and 1808, and the next call
    // returns READ_EMPTY. A failed read drops the remainder as well, so nothing is read after it.
    mBytesLeft -= amount;
    if (!buffer || !mStream->readBuffer(buffer, (unsigned long)amount))
    {
        mBytesLeft = 0;
        return READ_FAILED;
    }
    ogg_sync_wrote(&mState->sync, amount);
    return READ_OK;
}

bool VuVorbisDecoder::init(VuInputStream& stream, int size)
{
    if (mInitialised)
        shutdown();
    mStream = &stream;
    mBytesLeft = size > 0 ? size : 0;
    mSawLastPage = false;
    mRanOut = false;
    mSilentSteps = 0;
    mProblem = "";

    VuVorbisState& s = *mState;
    ogg_sync_init(&s.sync);
    // The result can be ignored: without data there is no page, and the next check refuses the
    // stream. That check also wants the whole first page inside this chunk, starting at its first
    // byte.
    readChunk();
    if (ogg_sync_pageout(&s.sync, &s.page) != 1)
    {
        mProblem = "not an Ogg stream";
        clearPartial(STAGE_SYNC);
        return false;
    }

    // Ties the stream state to the first page's serial number; libogg then rejects pages of other
    // streams passed to ogg_stream_pagein.
    ogg_stream_init(&s.stream, ogg_page_serialno(&s.page));
    vorbis_info_init(&s.info);
    vorbis_comment_init(&s.comment);

    if (ogg_stream_pagein(&s.stream, &s.page) < 0 || ogg_stream_packetout(&s.stream, &s.packet) != 1 ||
        vorbis_synthesis_headerin(&s.info, &s.comment, &s.packet) < 0)
    {
        mProblem = "no Vorbis identification header";
        clearPartial(STAGE_HEADERS);
        return false;
    }

    // Mono and stereo are all the audio engine plays, and all that our
    // frame layout writes; a rate no device plays is a lying header.
    VuString layout = VuAudioLayoutProblem(s.info.channels, s.info.rate);
    if (layout.getLength() > 0)
    {
        mProblem = layout;
        clearPartial(STAGE_HEADERS);
        return false;
    }

    // Counts the comment and setup headers, which may share a page or span several.
    int headers = 0;
    while (headers < 2)
    {
        int result = ogg_sync_pageout(&s.sync, &s.page);
        if (result == 0)
        {
            // size - mBytesLeft is what has been read so far. The limit of 1048576 bytes is 256
            // full chunks, so headers still incomplete after those are refused before another
            // read.
            if (size - mBytesLeft >= MAX_HEADER_BYTES)
            {
                mProblem = VuString("headers longer than the ") + int(MAX_HEADER_BYTES) + " bytes a sound's may take";
                clearPartial(STAGE_HEADERS);
                return false;
            }
            if (readChunk() != READ_OK)
            {
                mProblem = "cut short inside its headers";
                clearPartial(STAGE_HEADERS);
                return false;
            }
            continue;
        }
        if (result < 0)
            continue; // damaged bytes were skipped; look for the next page

        // A very short sound can have its last page here already, and decodeInternal never sees
        // this page again, so the flag must be kept now.
        if (ogg_page_eos(&s.page))
            mSawLastPage = true;
        ogg_stream_pagein(&s.stream, &s.page);
        // Stopping at two leaves audio packets that share the page queued for decodeInternal.
        while (headers < 2)
        {
            result = ogg_stream_packetout(&s.stream, &s.packet);
            if (result == 0)
                break;
            if (result < 0 || vorbis_synthesis_headerin(&s.info, &s.comment, &s.packet) < 0)
            {
                mProblem = "a broken comment or setup header";
                clearPartial(STAGE_HEADERS);
                return false;
            }
            ++headers;
        }
    }

    // Only a head start on the audio: if it fails, mBytesLeft is 0 and decodeInternal meets
    // READ_EMPTY when it needs more.
    readChunk();

    if (vorbis_synthesis_init(&s.dsp, &s.info) != 0)
    {
        mProblem = "headers the decoder cannot start on";
        clearPartial(STAGE_HEADERS);
        return false;
    }
    if (vorbis_block_init(&s.dsp, &s.block) != 0)
    {
        mProblem = "headers the decoder cannot start on";
        clearPartial(STAGE_DSP);
        return false;
    }

    // Set last, because shutdown clears every library state and may only run once all of them are
    // set up.
    mInitialised = true;
    return true;
}

// Works on a sync state of its own but uses up the stream, which must be rewound or reopened
// before init can read it. A failed read ends the search and gives false.
bool VuVorbisDecoder::endsOnItsLastPage(VuInputStream& stream, int size)
{
    // Pages only, no decoding: libogg frames and checks each page, and the
    // stream's last one carries the end-of-stream flag.
    ogg_sync_state sync;
    ogg_page page;
    ogg_sync_init(&sync);
    bool sawLast = false;
    int left = size > 0 ? size : 0;
    while (left > 0 && !sawLast)
    {
        int amount = left < READ_CHUNK_BYTES ? left : READ_CHUNK_BYTES;
        char* buffer = ogg_sync_buffer(&sync, READ_CHUNK_BYTES);
        if (!buffer || !stream.readBuffer(buffer, (unsigned long)amount))
            break;
        left -= amount;
        ogg_sync_wrote(&sync, amount);
        int result;
        while ((result = ogg_sync_pageout(&sync, &page)) != 0)
            if (result > 0 && ogg_page_eos(&page))
                sawLast = true;
    }
    ogg_sync_clear(&sync);
    return sawLast;
}

int VuVorbisDecoder::decodeInternal(void* buffer, int bytes)
{
    // Once past the limit, the count is reset only by init, so later calls keep returning 0.
    if (!mInitialised || !buffer || mSilentSteps > MAX_SILENT_STEPS)
        return 0;

    VuVorbisState& s = *mState;
    int channels = s.info.channels;
    int frameBytes = channels == 1 ? 2 : 4;
    // Whole frames only: 4099 bytes of stereo make 1024 frames, and the last 3 bytes stay
    // untouched.
    int wanted = bytes / frameBytes;
    if (wanted < 1)
        return 0;

    short* out = static_cast<short*>(buffer);
    int written = 0;
    for (;;)
    {
        float** pcm = nullptr;
        int available;
        // Samples left in the dsp are drained before a new packet is fetched. If 1024 frames are
        // ready and 1000 are wanted, vorbis_synthesis_read consumes 1000 and the other 24 wait for
        // the next call.
        while ((available = vorbis_synthesis_pcmout(&s.dsp, &pcm)) > 0)
        {
            mSilentSteps = 0;
            int take = available < wanted - written ? available : wanted - written;
            for (int f = 0; f < take; ++f)
                for (int c = 0; c < channels; ++c)
                    out[(written + f) * channels + c] = convertSample(pcm[c][f]);
            vorbis_synthesis_read(&s.dsp, take);
            written += take;
            if (written == wanted)
                return written * frameBytes;
        }

        // Next packet; pages come from the source as needed, each a step
        // towards the bound of work without sound.
        int packet;
        // Zero means the queued pages hold no complete packet. The last-page flag is tested only
        // then, so the packets of the last page are still decoded.
        while ((packet = ogg_stream_packetout(&s.stream, &s.packet)) == 0)
        {
            if (mSawLastPage)
                return written * frameBytes; // the stream's end: what follows is no part of it
            int page = ogg_sync_pageout(&s.sync, &s.page);
            if (page < 0)
                continue; // sync lost: the damaged bytes were skipped, go on with the next page
            if (page == 0)
            {
                if (readChunk() != READ_OK)
                {
                    mRanOut = true;
                    return written * frameBytes;
                }
                continue;
            }
            // Pages and packets share one count, so a silent page with one packet costs two steps.
            // After 128 such pages the count is 256, and the next page stops decoding.
            if (++mSilentSteps > MAX_SILENT_STEPS)
                return stopSilent(written * frameBytes);
            if (ogg_page_eos(&s.page))
                mSawLastPage = true;
            ogg_stream_pagein(&s.stream, &s.page);
        }
        if (++mSilentSteps > MAX_SILENT_STEPS)
            return stopSilent(written * frameBytes);
        // A hole (negative) means lost pages; the packets after it decode.
        if (packet < 0)
            continue;

        // A packet that libvorbis rejects is dropped and the loop moves on. A good one may still
        // give no samples, as the first audio packet only primes the overlap with the next.
        if (vorbis_synthesis(&s.block, &s.packet) == 0)
            vorbis_synthesis_blockin(&s.dsp, &s.block);
    }
}

// Returns the bytes already written so that sound decoded earlier in the same call still reaches
// the caller; the call after it gives 0.
int VuVorbisDecoder::stopSilent(int written)
{
    mProblem = VuString("more than ") + int(MAX_SILENT_STEPS) + " pages and packets in a row without sound";
    return written;
}

int VuVorbisDecoder::decode(void* buffer, int bytes)
{
    char* out = static_cast<char*>(buffer);
    int total = 0;
    while (total < bytes)
    {
        int n = decodeInternal(out + total, bytes - total);
        // Zero means the stream's end, a stop, or a remainder smaller than a frame. The short
        // total is what makes VuAudioFileStreamDecoder check for an early end.
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

bool VuVorbisDecoder::decodeAll(VuOutputStream& out)
{
    // A multiple of both frame sizes, 2 and 4, so the block fills exactly and a zero from
    // decodeInternal can't come from a leftover too small for a frame.
    const int BLOCK_BYTES = 8192;
    char block[BLOCK_BYTES];
    int fill = 0;
    bool ok = true;
    for (;;)
    {
        int n = decodeInternal(block + fill, BLOCK_BYTES - fill);
        if (n == 0)
        {
            if (fill > 0)
                ok = out.writeBuffer(block, (unsigned long)fill) && ok;
            return ok;
        }
        fill += n;
        if (fill == BLOCK_BYTES)
        {
            // The write comes before "&& ok", so later blocks are still written after a failure,
            // while the result stays false.
            ok = out.writeBuffer(block, BLOCK_BYTES) && ok;
            fill = 0;
        }
    }
}
