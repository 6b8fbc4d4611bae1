#include "platform/linux/LandscapeImage.h"

void turnToLandscape(unsigned char const* portrait, int width, int height, unsigned char* landscape)
{
    // Landscape pixel (x, y) shows portrait column width - 1 - y of the
    // portrait row x counted from the top, which is GL row height - 1 - x.
    int landscapeWidth = height;
    for (int y = 0; y < width; ++y)
    {
        int column = width - 1 - y;
        unsigned char* out = landscape + (long)y * landscapeWidth * 4;
        for (int x = 0; x < landscapeWidth; ++x)
        {
            unsigned char const* in = portrait + ((long)(height - 1 - x) * width + column) * 4;
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
            out += 4;
        }
    }
}
