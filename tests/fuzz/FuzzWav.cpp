/*
 * Decodes the input as a WAV into a memory stream, if the decoder accepts its header.
 */
#include "audio/VuWavDecoder.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    fuzz::InputStream in(data, size);
    VuWavDecoder decoder;
    if (decoder.init(in.stream, int(size)))
    {
        VuMemoryStream<8> pcm;
        decoder.decodeAll(pcm);
    }
    return 0;
}
