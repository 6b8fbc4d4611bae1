#pragma once

#include "base/VuString.h"

class VuInputStream;
class VuPngDecoderImpl;

// Reads a PNG image from a stream through libpng. The header is read on
// construction; decode then writes the whole image as 8-bit RGB or RGBA rows
// (palette, grey and transparency are expanded, 16-bit channels stripped to
// 8 bits). A stream that is not a PNG, a broken file or an image larger than
// 8192 pixels a side leaves the decoder invalid: size 0, decode false, and
// so does a file of more than MAX_CHUNKS chunks.
class VuPngDecoder
{
public:
    // The most chunks an image may hold, its image data's among them: an
    // encoder that writes a chunk a row needs one per row of the largest
    // image, and ours hold a handful.
    enum { MAX_CHUNKS = 2 * 8192 + 256 };

    // size is not needed: libpng reads what it needs.
    VuPngDecoder(VuInputStream& stream, unsigned long size);
    ~VuPngDecoder();

    int getWidth() const;
    int getHeight() const;
    // True when decoded rows are RGBA, false when they are RGB.
    bool hasAlpha() const;
    // Bytes a row of the decoded image takes.
    unsigned long getRowBytes() const;
    bool isValid() const;

    // Writes height rows of getRowBytes() bytes; with flip the first image
    // row goes to the last row of the buffer. False when the decoder is
    // invalid, the data ends early or libpng reports an error.
    bool decode(unsigned char* buffer, bool flip);

    // Why the header or the image was refused, for a line naming the file;
    // "" while nothing went wrong.
    VuString const& getProblem() const;

private:
    VuPngDecoder(VuPngDecoder const&) = delete;
    VuPngDecoder& operator=(VuPngDecoder const&) = delete;

    VuPngDecoderImpl* mImpl;
};
