#pragma once

#include "base/VuString.h"

class VuInputStream;
struct VuJpegDecoderState;

// Reads a JPEG image from a stream through libjpeg, taking at most the
// stated number of bytes from the stream, so an image embedded in a larger
// stream decodes in place. The header is read on construction; decode writes
// 8-bit RGB rows. A broken header or an image larger than 8192 pixels a side
// gives size 0 and decode false.
class VuJpegDecoder
{
public:
    // The most scans an image may hold: libjpeg reads them all before the
    // first row, and a progressive encoder writes 10 or so. Each goes over
    // the blocks of its components, so together they may go over the
    // largest image's three components MAX_SCAN_PASSES / 3 times (ten
    // scans over them go over 14 planes). An image past either bound is
    // refused before its next scan is read.
    enum { MAX_SCANS = 64, MAX_SCAN_PASSES = 24 };
    // A plane of the largest image, 4096 by 4096, holds 512 by 512 blocks.
    static const long long MAX_SCAN_BLOCKS = MAX_SCAN_PASSES * 512LL * 512;

    VuJpegDecoder(VuInputStream& stream, unsigned long size);
    ~VuJpegDecoder();

    int getWidth() const;
    int getHeight() const;

    // Writes height rows of width*3 bytes; with flip the first image row goes
    // to the last row of the buffer. False when libjpeg reports an error or
    // a warning of corrupt data, including data that ends before the image
    // does: an image with holes is refused rather than shown half grey.
    bool decode(unsigned char* buffer, bool flip);

    // Why the header or the image was refused, for a line naming the file;
    // "" while nothing went wrong.
    VuString const& getProblem() const;

private:
    VuJpegDecoder(VuJpegDecoder const&) = delete;
    VuJpegDecoder& operator=(VuJpegDecoder const&) = delete;

    VuJpegDecoderState* mState;
};
