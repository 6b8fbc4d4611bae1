#pragma once

// Texture statistics: live counted textures and their bytes on the GPU.
// Nothing in the game reads them; they are there for inspection.
extern int gTextureCount;
extern int gTextureMem;

// One GL 2D texture and an optional CPU copy of its pixels (rows top to
// bottom, no padding; 4, 3 or 1 bytes a pixel for GL_RGBA, GL_RGB and
// GL_ALPHA). Images are uploaded top row first; the game's shaders sample at
// (u, 1 - v), so v = 0 is the bottom row of the picture. Linear filtering, no
// mipmaps.
class VuTexture
{
public:
    // Largest side accepted for a texture or a decoded image.
    enum { MAX_SIZE = 8192 };

    VuTexture();
    ~VuTexture();

    // Drops the GL texture and the CPU copy, takes a fresh GL name and a
    // fresh CPU copy for the size and format; nothing is uploaded yet. Sizes
    // that are negative or above MAX_SIZE are refused (logged) and give an
    // empty 0 by 0 texture. Without cpuCopy no pixels are allocated: for
    // data that arrives ready for the GL, such as a compressed image.
    void init(int width, int height, int format, bool cpuCopy = true);

    // Uploads the CPU copy on the active texture unit. GL_RGB is converted
    // in place to RGB565 first, so an RGB texture is uploaded once.
    void upload();

    // Uploads PVRTC data (bitsPerPixel 2 or 4). Where the GL cannot take
    // PVRTC the texture gets the default checkerboard instead (logged) and
    // the answer is false.
    bool uploadPVRTC(void* data, int width, int height, int bitsPerPixel, bool alpha);

    // Bytes of a PVRTC image: at least 32 whatever its size.
    static int getPvrtcSize(int width, int height, int bitsPerPixel);

    void use();
    void enableRepeat(bool repeat);
    void releaseMemory();

    // Fill the CPU copy with the 8 by 8 checkerboard / the soft round spot,
    // then upload.
    void loadDefault();
    void loadBlob();

    unsigned int getName() const { return mName; }
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    int getFormat() const { return mFormat; }
    unsigned char* getData() { return mData; }
    unsigned char const* getData() const { return mData; }
    int getCountedBytes() const { return mCountedBytes; }
    bool isRepeat() const { return mRepeat; }

    // Bytes a pixel of the CPU copy for a format: 4, 3, or 1 for any other.
    static int getBytesPerPixel(int format);

    // Pixels this texture holds from its init until it is freed or made
    // again, and those of every live texture together, whoever made them.
    long long getPixels() const { return mName ? (long long)mWidth * mHeight : 0; }
    static long long getLivePixels();

private:
    VuTexture(VuTexture const&) = delete;
    VuTexture& operator=(VuTexture const&) = delete;

    void release();
    bool ensureData();
    void setWrap(bool repeat);
    void setCounted(int bytes);

    unsigned int mName;
    int mWidth;
    int mHeight;
    int mFormat;
    unsigned char* mData;
    int mCountedBytes;
    bool mRepeat;
};
