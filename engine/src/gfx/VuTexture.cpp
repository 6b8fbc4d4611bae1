/*
 * Owns one GL texture name and an optional pixel copy in memory, and keeps running totals of what
 * textures take up. init sets the size and format and makes the name; upload then sends the
 * pixels, which loadDefault and loadBlob can generate, while uploadPVRTC sends compressed data
 * instead. Uploading, use and enableRepeat bind on whichever texture unit is active, so the
 * caller's unit choice matters.
 */
#include "gfx/VuTexture.h"

#include "base/VuDebug.h"
#include "base/VuMemory.h"
#include "base/VuString.h"
#include "gfx/VuGlExtensions.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cmath>
#include <cstdint>
#include <cstring>

// Uploaded textures and their bytes as sent to GL, kept by setCounted. Pixel copies in memory are
// not included.
int gTextureCount = 0;
int gTextureMem = 0;

// Textures are made and freed on the main thread only.
static long long sLiveTexturePixels = 0;

long long VuTexture::getLivePixels()
{
    return sLiveTexturePixels;
}

VuTexture::VuTexture()
    : mName(0), mWidth(0), mHeight(0), mFormat(0), mData(nullptr), mCountedBytes(0), mRepeat(false)
{
}

VuTexture::~VuTexture()
{
    release();
    mWidth = 0;
    mHeight = 0;
}

int VuTexture::getBytesPerPixel(int format)
{
    if (format == GL_RGBA)
        return 4;
    if (format == GL_RGB)
        return 3;
    return 1;
}

// The product is taken in long long so that it cannot overflow an int. The result is at least 32
// bytes: 4 x 4 at 4 bits is 8 bytes and becomes 32, while 256 x 256 gives 32768.
int VuTexture::getPvrtcSize(int width, int height, int bitsPerPixel)
{
    long long size = (long long)width * height * bitsPerPixel / 8;
    return size < 32 ? 32 : int(size);
}

// Takes this texture's old share off before adding the new one, so a second upload does not count
// twice. Zero or less leaves it uncounted.
void VuTexture::setCounted(int bytes)
{
    if (mCountedBytes > 0)
    {
        gTextureCount--;
        gTextureMem -= mCountedBytes;
    }
    mCountedBytes = bytes > 0 ? bytes : 0;
    if (mCountedBytes > 0)
    {
        gTextureCount++;
        gTextureMem += mCountedBytes;
    }
}

void VuTexture::release()
{
    // Taken off while the fields still hold the old size; init adds the new size after storing it.
    sLiveTexturePixels -= getPixels();
    if (mName)
    {
        glDeleteTextures(1, &mName);
        mName = 0;
    }
    setCounted(0);
    VuFree(mData);
    mData = nullptr;
}

// Keeps an existing block as it is. False for an empty texture or a failed allocation, and the
// pixel generators then stop without uploading.
bool VuTexture::ensureData()
{
    if (mData)
        return true;
    size_t bytes = size_t(mWidth) * size_t(mHeight) * size_t(getBytesPerPixel(mFormat));
    if (!bytes)
        return false;
    mData = static_cast<unsigned char*>(VuAlloc(bytes, "VuTexture::data"));
    return mData != nullptr;
}

void VuTexture::init(int width, int height, int format, bool cpuCopy)
{
    release();
    if (width < 0 || height < 0 || width > MAX_SIZE || height > MAX_SIZE)
    {
        VuDebug::errorLine(VuString("Texture size refused: ") + width + " x " + height);
        // A refused size becomes an empty texture that still gets a GL name.
        width = 0;
        height = 0;
    }
    mWidth = width;
    mHeight = height;
    mFormat = format;
    glGenTextures(1, &mName);
    sLiveTexturePixels += getPixels();
    if (cpuCopy)
        ensureData();
}

// Acts on the texture bound at the moment, so callers bind theirs first.
void VuTexture::setWrap(bool repeat)
{
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void VuTexture::upload()
{
    glBindTexture(GL_TEXTURE_2D, mName);
    // Rows are packed without padding. Under GL's default alignment of 4, a row of five 16-bit
    // pixels (10 bytes) would be read as 12 and the image would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    size_t pixels = size_t(mWidth) * size_t(mHeight);
    if (mFormat == GL_RGB)
    {
        // In place: pixel k's word (bytes 2k, 2k + 1) never reaches a byte of
        // a later pixel (3k and up), and pixel 0 is read before it is written.
        if (mData)
        {
            for (size_t k = 0; k < pixels; k++)
            {
                unsigned char const* rgb = mData + 3 * k;
                // Keeps 5, 6 and 5 bits: (255, 128, 0) gives 31 << 11 | 32 << 5 | 0 = 64512.
                // Afterwards mData holds these words, so the RGB bytes must be written afresh
                // before another upload, as the generators do.
                uint16_t value = uint16_t(((rgb[0] >> 3) << 11) | ((rgb[1] >> 2) << 5) | (rgb[2] >> 3));
                memcpy(mData + 2 * k, &value, sizeof(value));
            }
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, mWidth, mHeight, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, mData);
        setCounted(int(pixels * 2));
    }
    else
    {
        glTexImage2D(GL_TEXTURE_2D, 0, mFormat, mWidth, mHeight, 0, mFormat, GL_UNSIGNED_BYTE, mData);
        setCounted(int(pixels * size_t(getBytesPerPixel(mFormat))));
    }
    setWrap(mRepeat);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

bool VuTexture::uploadPVRTC(void* data, int width, int height, int bitsPerPixel, bool alpha)
{
    if (!VuGlExtensions::hasPvrtc())
    {
        // Without PVRTC support the data cannot be shown: draw the same
        // placeholder as for a missing image.
        VuDebug::errorLine("PVRTC textures are not supported here; using the default texture");
        // The placeholder takes its size and format from init, not from the arguments.
        loadDefault();
        return false;
    }
    int size = getPvrtcSize(width, height, bitsPerPixel);
    setCounted(size);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, mName);
    // 4 bits with alpha gives 0x8C02, 2 bits without alpha 0x8C01.
    GLenum format = GLenum(0x8C00 + (bitsPerPixel != 4 ? 1 : 0) + (alpha ? 2 : 0));
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, size, data);
    setWrap(true);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return true;
}

void VuTexture::use()
{
    glBindTexture(GL_TEXTURE_2D, mName);
}

void VuTexture::enableRepeat(bool repeat)
{
    // Remembered because upload sets the wrap mode again from mRepeat.
    mRepeat = repeat;
    glBindTexture(GL_TEXTURE_2D, mName);
    setWrap(repeat);
}

// Drops the memory copy alone; the GL texture and the totals stay.
void VuTexture::releaseMemory()
{
    VuFree(mData);
    mData = nullptr;
}

// Writes one grey value as a pixel of the texture's format.
static void putValue(unsigned char* pixel, int format, unsigned char value)
{
    if (format == GL_RGBA)
    {
        pixel[0] = value;
        pixel[1] = value;
        pixel[2] = value;
        pixel[3] = 255;
    }
    else if (format == GL_RGB)
    {
        pixel[0] = value;
        pixel[1] = value;
        pixel[2] = value;
    }
    else
    {
        pixel[0] = value;
    }
}

// Fills an 8 x 8 checkerboard: at width 64, x from 0 to 7 falls in column 0 and 8 to 15 in column
// 1, and an odd column plus row is white.
void VuTexture::loadDefault()
{
    if (!ensureData())
        return;
    int bpp = getBytesPerPixel(mFormat);
    for (int y = 0; y < mHeight; y++)
    {
        int b = (y * 8) / mHeight;
        for (int x = 0; x < mWidth; x++)
        {
            int a = (x * 8) / mWidth;
            unsigned char value = ((a + b) & 1) ? 255 : 0;
            putValue(mData + (size_t(y) * mWidth + x) * bpp, mFormat, value);
        }
    }
    upload();
}

// Draws a round spot that fades smoothly to black at the edges, with brightness (1 - r * r) cubed
// times a peak factor. The centre comes to 199, and r = 0.5 to 0.421875 * 0.7833407 * 255, cut to
// 84.
void VuTexture::loadBlob()
{
    if (!ensureData())
        return;
    int bpp = getBytesPerPixel(mFormat);
    int halfWidth = mWidth / 2;
    int halfHeight = mHeight / 2;
    for (int y = 0; y < mHeight; y++)
    {
        float v = float(y - halfHeight) / float(halfHeight);
        for (int x = 0; x < mWidth; x++)
        {
            float u = float(x - halfWidth) / float(halfWidth);
            float r = sqrtf(u * u + v * v);
            unsigned char value = 0;
            if (r <= 1.0f)
            {
                float s = 1.0f - r * r;
                float t = s * s * s * 0.7833407f;
                if (t <= 0.0f)
                    value = 0;
                else if (t >= 1.0f)
                    value = 255;
                else
                    value = (unsigned char)(t * 255.0f);
            }
            putValue(mData + (size_t(y) * mWidth + x) * bpp, mFormat, value);
        }
    }
    upload();
}
