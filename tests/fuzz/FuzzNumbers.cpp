/*
 * Reads the input as numbers, whole and word by word, then writes floats as text and reads them
 * back.
 */
#include "base/VuString.h"
#include "fuzz/FuzzSupport.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    fuzz::quiet();
    std::string text(reinterpret_cast<char const*>(data), size);
    VuString s(text.c_str());
    s.toInt();
    float f = s.toFloat();
    for (int i = 0; i < 3; i++)
    {
        VuString word = s.getWord(i);
        word.toInt();
        word.toFloat();
    }
    // What a number read turns into when the game writes it back.
    VuString written = VuString() + f;
    VuString() + s.toInt();
    written.toFloat();
    if (size >= sizeof(float))
    {
        float raw;
        // Raw bits reach every float, NaN and the infinities included, whatever the text reader
        // accepts.
        memcpy(&raw, data, sizeof(raw));
        (VuString() + raw).toFloat();
    }
    return 0;
}
