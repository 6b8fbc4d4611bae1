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

// A JPEG in memory of width by height pixels of the given components (3 for
// RGB, 1 for grey), each row given by rowAt; with a scan script, a
// progressive one of those scans, else a baseline one at the best quality.
template <class RowAt>
std::vector<unsigned char> encodeJpeg(int width, int height, int components, RowAt rowAt,
                                      std::vector<jpeg_scan_info> const* scans = nullptr)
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
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    if (scans)
    {
        info.scan_info = scans->data();
        info.num_scans = int(scans->size());
    }
    else
        jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(rowAt(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> out(buffer, buffer + size);
    free(buffer);
    return out;
}

// An RGB JPEG at the best quality, in memory.
inline std::vector<unsigned char> makeJpeg(int width, int height, std::vector<unsigned char> const& rgb)
{
    return encodeJpeg(width, height, 3, [&](int y) { return &rgb[size_t(y) * width * 3]; });
}

// A progressive mid-grey JPEG (8 by 8 unless given) of the given number of
// scans (2 to 128), each valid: the DC coefficient in two scans (first and
// refinement), then each AC coefficient in a scan of its own, then their
// refinements.
inline std::vector<unsigned char> makeManyScanJpeg(int scans, int width = 8, int height = 8)
{
    std::vector<jpeg_scan_info> script;
    auto add = [&script](int ss, int se, int ah, int al) {
        jpeg_scan_info scan = {};
        scan.comps_in_scan = 1;
        scan.component_index[0] = 0;
        scan.Ss = ss;
        scan.Se = se;
        scan.Ah = ah;
        scan.Al = al;
        script.push_back(scan);
    };
    add(0, 0, 0, 1);
    add(0, 0, 1, 0);
    for (int k = 1; k <= 63 && int(script.size()) < scans; k++)
        add(k, k, 0, 1);
    for (int k = 1; k <= 63 && int(script.size()) < scans; k++)
        add(k, k, 1, 0);

    std::vector<unsigned char> grey(size_t(width), 128);
    return encodeJpeg(width, height, 1, [&](int) { return grey.data(); }, &script);
}
}
