/*
 * Decodes the input as a PNG once its header is accepted.
 */
#include "fuzz/FuzzSupport.h"
#include "gfx/VuPngDecoder.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    fuzz::InputStream in(data, size);
    VuPngDecoder decoder(in.stream, (unsigned long)size);
    // Validity is tested first; the 64 MiB cap then bounds the buffer.
    if (decoder.isValid() && decoder.getRowBytes() * (unsigned long)decoder.getHeight() <= (64ul << 20))
    {
        std::vector<unsigned char> pixels(decoder.getRowBytes() * (unsigned long)decoder.getHeight());
        decoder.decode(pixels.data(), true);
    }
    return 0;
}
