#include "gfx/VuPngDecoder.h"

#include "base/VuDebug.h"
#include "base/VuInputStream.h"
#include "base/VuMemory.h"
#include "base/VuString.h"
#include "gfx/VuTexture.h"

#include <png.h>

#include <csetjmp>

class VuPngDecoderImpl
{
public:
    bool init(VuInputStream& stream);
    bool decode(unsigned char* buffer, bool flip);

    png_structp mPng = nullptr;
    png_infop mInfo = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    bool mHasAlpha = false;
    bool mValid = false;
    bool mDecoded = false;
    jmp_buf mJump;
    int mBitDepth = 0;
    int mChannels = 0;
    size_t mRowBytes = 0;
    VuString mProblem;
    VuInputStream* mStream = nullptr;
    int mChunks = 0;
};

namespace
{
// libpng's reason is kept for the caller's line, which names the file.
void user_error_fn(png_structp png, png_const_charp message)
{
    VuPngDecoderImpl* impl = static_cast<VuPngDecoderImpl*>(png_get_error_ptr(png));
    if (impl->mProblem.getLength() == 0)
        impl->mProblem = message ? message : "a libpng error";
    longjmp(impl->mJump, 1);
}

// What libpng only warns of (an ancillary chunk's checksum, a known
// colour profile quirk) leaves the pixels whole: no line of its own.
void user_warning_fn(png_structp, png_const_charp)
{
}

// Each chunk costs libpng its walk however small it is, and a valid file may
// hold millions of empty ones: past MAX_CHUNKS the image is refused.
void user_read_data(png_structp png, png_bytep data, png_size_t length)
{
    VuPngDecoderImpl* impl = static_cast<VuPngDecoderImpl*>(png_get_io_ptr(png));
    if ((png_get_io_state(png) & PNG_IO_CHUNK_HDR) && ++impl->mChunks > VuPngDecoder::MAX_CHUNKS)
    {
        if (impl->mProblem.getLength() == 0)
            impl->mProblem = VuString("more than the ") + int(VuPngDecoder::MAX_CHUNKS) + " chunks an image may hold";
        png_error(png, "too many chunks");
    }
    if (!impl->mStream->readBuffer(data, length))
        png_error(png, "the image data ends early");
}

png_voidp pngAlloc(png_structp png, png_alloc_size_t size)
{
    return pngVuAlloc(png, size);
}

void pngFree(png_structp png, png_voidp block)
{
    pngVuFree(png, block);
}
}

bool VuPngDecoderImpl::init(VuInputStream& stream)
{
    png_byte signature[8];
    if (!stream.readBuffer(signature, sizeof(signature)) || png_sig_cmp(signature, 0, sizeof(signature)) != 0)
    {
        mProblem = "not a PNG file";
        return false;
    }

    mPng = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, this, user_error_fn, user_warning_fn, nullptr, pngAlloc,
                                    pngFree);
    if (!mPng)
        return false;
    if (setjmp(mJump))
        return false;
    mInfo = png_create_info_struct(mPng);
    if (!mInfo)
        return false;
    // libpng allocates an ancillary chunk's stated length before reading it
    // (its own size check only warns), so a few bytes claiming a 2 GB sPLT
    // or text chunk would take 2 GB. We use none of them: all but the chunks
    // the pixels need (IHDR, PLTE, tRNS, IDAT, IEND) are skipped unread.
    png_set_keep_unknown_chunks(mPng, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    mStream = &stream;
    png_set_read_fn(mPng, this, user_read_data);
    png_set_sig_bytes(mPng, sizeof(signature));
    png_read_info(mPng, mInfo);

    png_uint_32 width = png_get_image_width(mPng, mInfo);
    png_uint_32 height = png_get_image_height(mPng, mInfo);
    if (width == 0 || height == 0 || width > png_uint_32(VuTexture::MAX_SIZE) ||
        height > png_uint_32(VuTexture::MAX_SIZE))
    {
        mProblem = VuString("too large: ") + int(width) + " x " + int(height);
        return false;
    }

    int colorType = png_get_color_type(mPng, mInfo);
    int bitDepth = png_get_bit_depth(mPng, mInfo);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(mPng);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(mPng);
    if (png_get_valid(mPng, mInfo, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(mPng);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(mPng);
    if (bitDepth == 16)
        png_set_strip_16(mPng);
    if (png_get_interlace_type(mPng, mInfo) != PNG_INTERLACE_NONE)
        png_set_interlace_handling(mPng);
    png_read_update_info(mPng, mInfo);

    mWidth = int(width);
    mHeight = int(height);
    mBitDepth = png_get_bit_depth(mPng, mInfo);
    mChannels = png_get_channels(mPng, mInfo);
    mHasAlpha = png_get_color_type(mPng, mInfo) == PNG_COLOR_TYPE_RGB_ALPHA;
    mRowBytes = png_get_rowbytes(mPng, mInfo);
    if (mBitDepth != 8 || (mChannels != 3 && mChannels != 4) || mRowBytes != size_t(mChannels) * size_t(mWidth))
    {
        mProblem = VuString("a layout not supported: ") + mChannels + " channels of " + mBitDepth + " bits";
        return false;
    }
    mValid = true;
    return true;
}

bool VuPngDecoderImpl::decode(unsigned char* buffer, bool flip)
{
    // libpng reads the image once, and cannot go on after an error.
    if (!mValid || mDecoded || !buffer)
        return false;
    mDecoded = true;
    // Set before the jump point and read after it, so kept in memory.
    png_bytep* volatile rows = nullptr;
    if (setjmp(mJump))
    {
        VuFree(rows);
        return false;
    }
    rows = static_cast<png_bytep*>(VuAlloc(sizeof(png_bytep) * size_t(mHeight), nullptr));
    if (!rows)
        return false;
    for (int y = 0; y < mHeight; y++)
    {
        int row = flip ? mHeight - 1 - y : y;
        rows[y] = buffer + mRowBytes * size_t(row);
    }
    png_read_image(mPng, rows);
    VuFree(rows);
    rows = nullptr;
    // The rest of the file after the image is left unread.
    return true;
}

VuPngDecoder::VuPngDecoder(VuInputStream& stream, unsigned long)
    : mImpl(new (VU_MEM_DEFAULT) VuPngDecoderImpl())
{
    if (!mImpl->init(stream))
    {
        mImpl->mValid = false;
        mImpl->mWidth = 0;
        mImpl->mHeight = 0;
        mImpl->mHasAlpha = false;
    }
}

VuPngDecoder::~VuPngDecoder()
{
    if (mImpl->mPng)
        png_destroy_read_struct(&mImpl->mPng, mImpl->mInfo ? &mImpl->mInfo : nullptr, nullptr);
    VU_DELETE(mImpl);
}

VuString const& VuPngDecoder::getProblem() const
{
    return mImpl->mProblem;
}

int VuPngDecoder::getWidth() const
{
    return mImpl->mWidth;
}

int VuPngDecoder::getHeight() const
{
    return mImpl->mHeight;
}

bool VuPngDecoder::hasAlpha() const
{
    return mImpl->mHasAlpha;
}

unsigned long VuPngDecoder::getRowBytes() const
{
    return mImpl->mValid ? mImpl->mRowBytes : 0;
}

bool VuPngDecoder::isValid() const
{
    return mImpl->mValid;
}

bool VuPngDecoder::decode(unsigned char* buffer, bool flip)
{
    return mImpl->decode(buffer, flip);
}
