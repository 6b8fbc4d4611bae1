#pragma once

// The one PNG writer of the tests: any size, colour type, bit depth,
// interlace, palette and transparency, through libpng, so that the loaders
// read files made by the library every tool of ours makes them with.

#include <png.h>

#include <csetjmp>
#include <vector>

namespace support
{
struct PngSpec
{
    int width;
    int height;
    int colorType;   // PNG_COLOR_TYPE_*
    int bitDepth;    // 1 .. 16
    bool interlaced;
    // Samples row by row, one value per channel, each 0 .. 2^bitDepth - 1
    // (palette images: indices).
    std::vector<int> samples;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha; // tRNS for palette images
    bool greyTransparent = false;       // tRNS for grey images
    int greyTransparentValue = 0;
};

inline PngSpec pngSpec(int width, int height, int colorType, int bitDepth, bool interlaced,
                       std::vector<int> const& samples, std::vector<png_color> const& palette = {})
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = colorType;
    spec.bitDepth = bitDepth;
    spec.interlaced = interlaced;
    spec.samples = samples;
    spec.palette = palette;
    return spec;
}

inline int pngChannels(int colorType)
{
    switch (colorType)
    {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1; // palette
    }
}

inline void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<unsigned char>* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void flushNothing(png_structp)
{
}

inline std::vector<unsigned char> makePng(PngSpec const& spec)
{
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return std::vector<unsigned char>();
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
    if (spec.greyTransparent)
    {
        png_color_16 grey = {};
        grey.gray = png_uint_16(spec.greyTransparentValue);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_write_info(png, info);

    // Pack the samples into rows of the file's bit depth (big-endian 16-bit).
    int channels = pngChannels(spec.colorType);
    size_t rowBytes = (size_t(spec.width) * channels * spec.bitDepth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(spec.height, std::vector<png_byte>(rowBytes, 0));
    for (int y = 0; y < spec.height; y++)
    {
        for (int i = 0; i < spec.width * channels; i++)
        {
            int v = spec.samples[size_t(y) * spec.width * channels + i];
            std::vector<png_byte>& row = rows[y];
            if (spec.bitDepth == 16)
            {
                row[2 * i] = png_byte(v >> 8);
                row[2 * i + 1] = png_byte(v & 255);
            }
            else if (spec.bitDepth == 8)
            {
                row[i] = png_byte(v);
            }
            else
            {
                int bit = i * spec.bitDepth;
                int shift = 8 - spec.bitDepth - (bit % 8);
                row[bit / 8] |= png_byte(v << shift);
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An 8-bit RGB or RGBA PNG from pixels given as bytes, top row first.
inline std::vector<unsigned char> makePng8(int width, int height, int colorType,
                                           std::vector<unsigned char> const& pixels)
{
    return makePng(pngSpec(width, height, colorType, 8, false, std::vector<int>(pixels.begin(), pixels.end())));
}
} // namespace support
