#pragma once

// A screen read back from GL (RGBA, bottom row first) as a PNG to look at:
// top row first and opaque, as the screen shows it, since blending leaves
// the alpha channel meaningless.

#include "support/PngWriter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace support
{
inline std::vector<unsigned char> screenPicture(std::vector<unsigned char> const& rgba, int width, int height)
{
    size_t row = size_t(width) * 4;
    std::vector<unsigned char> rows;
    rows.reserve(rgba.size());
    for (int y = height - 1; y >= 0; y--)
        rows.insert(rows.end(), rgba.begin() + y * row, rgba.begin() + (y + 1) * row);
    for (size_t i = 3; i < rows.size(); i += 4)
        rows[i] = 255;
    return makePng8(width, height, PNG_COLOR_TYPE_RGB_ALPHA, rows);
}

// Writes it to path; false when the file could not be made.
inline bool writeScreenPicture(std::string const& path, std::vector<unsigned char> const& rgba, int width,
                               int height)
{
    std::vector<unsigned char> png = screenPicture(rgba, width, height);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    fwrite(png.data(), 1, png.size(), f);
    fclose(f);
    return true;
}
} // namespace support
