#include "gfx/VuJpegDecoder.h"

#include "base/VuDebug.h"
#include "base/VuInputStream.h"
#include "base/VuMemory.h"
#include "base/VuString.h"
#include "gfx/VuTexture.h"

#include <csetjmp>
#include <cstdio>

extern "C"
{
#include <jerror.h>
#include <jpeglib.h>
}

namespace
{
constexpr unsigned long JPEG_CHUNK = 8192;

struct SourceManager
{
    jpeg_source_mgr pub;
    JOCTET buffer[JPEG_CHUNK];
    VuInputStream* stream;
    unsigned long taken;
    unsigned long size;
};
}

struct VuJpegDecoderState
{
    jpeg_error_mgr error;
    jpeg_decompress_struct info;
    SourceManager source;
    jpeg_progress_mgr progress;
    jmp_buf jump;
    bool created;
    bool headerRead; // the header is in and decode has yet to run
    VuString problem; // libjpeg's first error or warning, or ours
    int width;
    int height;
    int countedScan;       // the last scan whose blocks are counted
    long long scanBlocks;  // the blocks of every scan so far, of all its components
};

namespace
{
VuJpegDecoderState* stateOf(j_common_ptr info)
{
    return static_cast<VuJpegDecoderState*>(info->client_data);
}

// libjpeg's message, kept for the caller's line, which names the file.
void keepMessage(j_common_ptr info)
{
    VuJpegDecoderState* state = stateOf(info);
    if (state->problem.getLength() > 0)
        return;
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    state->problem = message;
}

void dummyExit(j_common_ptr info)
{
    keepMessage(info);
    longjmp(stateOf(info)->jump, 1);
}

// A warning is corrupt data: libjpeg would fill what is missing with grey
// and go on. The image is refused instead, and the warning is its reason;
// trace messages (level above 0) are not wanted.
void emitMessage(j_common_ptr info, int level)
{
    if (level < 0)
    {
        info->err->num_warnings++;
        keepMessage(info);
    }
}

// Every scan of a progressive image is read before the first row comes out,
// and each may be valid: a file of a million tiny scans would hold the game
// for a minute, and a few dozen over a large image for seconds. The scans
// are bounded in number and in the blocks they go over together.
void countScans(j_common_ptr info)
{
    j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
    VuJpegDecoderState* state = stateOf(info);
    if (decompress->input_scan_number != state->countedScan)
    {
        state->countedScan = decompress->input_scan_number;
        for (int i = 0; i < decompress->comps_in_scan; i++)
            state->scanBlocks += (long long)decompress->cur_comp_info[i]->width_in_blocks *
                                 decompress->cur_comp_info[i]->height_in_blocks;
    }
    bool tooMany = decompress->input_scan_number > VuJpegDecoder::MAX_SCANS;
    if (!tooMany && state->scanBlocks <= VuJpegDecoder::MAX_SCAN_BLOCKS)
        return;
    // The jump out of libjpeg skips this frame's destructors: the reason
    // goes straight to the state, so that nothing here owns memory then.
    if (state->problem.getLength() == 0)
        state->problem = tooMany ? VuString("more than the ") + int(VuJpegDecoder::MAX_SCANS) +
                                       " scans an image may take"
                                 : VuString("scans that go over more than ") +
                                       int(VuJpegDecoder::MAX_SCAN_PASSES) + " times the pixels of the largest image";
    dummyExit(info);
}

void initSource(j_decompress_ptr info)
{
    SourceManager* source = reinterpret_cast<SourceManager*>(info->src);
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = 0;
    source->taken = 0;
}

// Hands libjpeg the next chunk of the image, never beyond its stated size.
boolean fillInputBuffer(j_decompress_ptr info)
{
    SourceManager* source = reinterpret_cast<SourceManager*>(info->src);
    unsigned long left = source->size > source->taken ? source->size - source->taken : 0;
    unsigned long chunk = left < JPEG_CHUNK ? left : JPEG_CHUNK;
    if (chunk == 0 || !source->stream->readBuffer(source->buffer, chunk))
        ERREXIT(info, JERR_INPUT_EOF);
    source->taken += chunk;
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = chunk;
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    SourceManager* source = reinterpret_cast<SourceManager*>(info->src);
    unsigned long n = (unsigned long)count;
    while (n > source->pub.bytes_in_buffer)
    {
        n -= source->pub.bytes_in_buffer;
        source->pub.bytes_in_buffer = 0;
        fillInputBuffer(info);
    }
    source->pub.next_input_byte += n;
    source->pub.bytes_in_buffer -= n;
}

void termSource(j_decompress_ptr)
{
}
}

VuJpegDecoder::VuJpegDecoder(VuInputStream& stream, unsigned long size)
    : mState(new (VU_MEM_DEFAULT) VuJpegDecoderState())
{
    VuJpegDecoderState* state = mState;
    state->created = false;
    state->headerRead = false;
    state->width = 0;
    state->height = 0;
    state->countedScan = 0;
    state->scanBlocks = 0;

    state->info.err = jpeg_std_error(&state->error);
    state->error.error_exit = dummyExit;
    state->error.emit_message = emitMessage;
    state->info.client_data = state; // kept by jpeg_CreateDecompress
    state->progress.progress_monitor = countScans;
    if (setjmp(state->jump))
    {
        if (state->created)
            jpeg_abort_decompress(&state->info);
        state->headerRead = false;
        state->width = 0;
        state->height = 0;
        return;
    }
    jpeg_CreateDecompress(&state->info, 62, sizeof(jpeg_decompress_struct));
    state->created = true;
    state->info.progress = &state->progress;

    SourceManager& source = state->source;
    source.pub.init_source = initSource;
    source.pub.fill_input_buffer = fillInputBuffer;
    source.pub.skip_input_data = skipInputData;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = termSource;
    source.pub.next_input_byte = source.buffer;
    source.pub.bytes_in_buffer = 0;
    source.stream = &stream;
    source.taken = 0;
    source.size = size;
    state->info.src = &source.pub;

    jpeg_read_header(&state->info, TRUE);
    if (state->info.image_width > JDIMENSION(VuTexture::MAX_SIZE) ||
        state->info.image_height > JDIMENSION(VuTexture::MAX_SIZE))
    {
        state->problem = VuString("too large: ") + int(state->info.image_width) + " x " +
                         int(state->info.image_height);
        jpeg_abort_decompress(&state->info);
        return;
    }
    state->info.buffered_image = FALSE;
    state->info.out_color_space = JCS_RGB;
    state->info.output_components = 3;
    // The decompression starts in decode: a progressive image's scans are
    // all read there, so an image its caller refuses for its size costs
    // nothing more than its header.
    state->headerRead = true;
    state->width = int(state->info.image_width);
    state->height = int(state->info.image_height);
}

VuJpegDecoder::~VuJpegDecoder()
{
    if (mState->created)
        jpeg_destroy_decompress(&mState->info);
    VU_DELETE(mState);
}

VuString const& VuJpegDecoder::getProblem() const
{
    return mState->problem;
}

int VuJpegDecoder::getWidth() const
{
    return mState->width;
}

int VuJpegDecoder::getHeight() const
{
    return mState->height;
}

bool VuJpegDecoder::decode(unsigned char* buffer, bool flip)
{
    VuJpegDecoderState* state = mState;
    if (!state->headerRead || !buffer)
        return false;
    state->headerRead = false;
    if (setjmp(state->jump))
    {
        jpeg_abort_decompress(&state->info);
        return false;
    }
    jpeg_start_decompress(&state->info);
    if (state->error.num_warnings > 0 || int(state->info.output_width) != state->width ||
        int(state->info.output_height) != state->height)
    {
        jpeg_abort_decompress(&state->info);
        return false;
    }
    size_t rowBytes = size_t(state->width) * 3;
    while (state->info.output_scanline < state->info.output_height)
    {
        unsigned int scanline = state->info.output_scanline;
        size_t row = flip ? size_t(state->height - 1 - int(scanline)) : size_t(scanline);
        JSAMPROW rows[1] = { buffer + rowBytes * row };
        jpeg_read_scanlines(&state->info, rows, 1);
        if (state->error.num_warnings > 0)
        {
            jpeg_abort_decompress(&state->info);
            return false;
        }
    }
    jpeg_finish_decompress(&state->info);
    return state->error.num_warnings == 0;
}
