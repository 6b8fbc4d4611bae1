#pragma once

// Small PNG and JPEG files made at test time with libpng and libjpeg (the
// PNG writer is the one every suite shares).

#include "support/PngWriter.h"

#include <cstdio>
#include <cstring>
#include <vector>

extern "C"
{
#include <jpeglib.h>
}

namespace gfxtest
{
using support::PngSpec;
using support::makePng;
using support::pngChannels;
using support::pngSpec;

// An RGB JPEG at the best quality, in memory.
inline std::vector<unsigned char> makeJpeg(int width, int height, std::vector<unsigned char> const& rgb)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[size_t(info.next_scanline) * width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> out(buffer, buffer + size);
    free(buffer);
    return out;
}
}
