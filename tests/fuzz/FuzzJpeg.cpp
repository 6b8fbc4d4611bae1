/*
 * Decodes the input as a JPEG into a buffer of three bytes a pixel.
 */
#include "fuzz/FuzzSupport.h"
#include "gfx/VuJpegDecoder.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    fuzz::InputStream in(data, size);
    VuJpegDecoder decoder(in.stream, (unsigned long)size);
    unsigned long bytes = (unsigned long)decoder.getWidth() * (unsigned long)decoder.getHeight() * 3;
    // A zero size has nothing to decode; the 64 MiB cap bounds the buffer.
    if (bytes > 0 && bytes <= (64ul << 20))
    {
        std::vector<unsigned char> pixels(bytes);
        decoder.decode(pixels.data(), false);
    }
    return 0;
}
