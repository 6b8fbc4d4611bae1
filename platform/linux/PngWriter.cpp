#include "platform/linux/PngWriter.h"

#include "platform/linux/Foundation.h"

#include "base/VuString.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
// libpng's own lines would be a second, nameless one: the writer says what
// failed, naming the file.
void quietError(png_structp png, png_const_charp)
{
    longjmp(png_jmpbuf(png), 1);
}

void quietWarning(png_structp, png_const_charp)
{
}
} // namespace

bool writePng(char const* path, int width, int height, unsigned char const* rgba)
{
    FILE* file = fopen(path, "wb");
    if (!file)
    {
        Foundation::log((VuString("Couldn't write ") + path + ": " + strerror(errno)).getCString());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)))
        ok = false;
    else if (ok)
    {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Frames are many and big; fast beats small here.
        png_set_compression_level(png, 1);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(rgba + (long)y * width * 4));
        png_write_end(png, nullptr);
    }
    int error = ok ? 0 : errno; // what libpng's failed write left
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // A full disk may show only as the last bytes leave, at the close.
    if (fclose(file) != 0 && ok)
    {
        ok = false;
        error = errno;
    }
    if (!ok)
        Foundation::log((VuString("Couldn't write ") + path + ": " + (error ? strerror(error) : "write error")).getCString());
    return ok;
}
