#pragma once

// Small PNG and JPEG files made on the spot for the texture loading tests,
// and a read-back of a texture's pixels through a framebuffer.

#include "engine/gfx/ImageFixtures.h"

#include <GLES2/gl2.h>
#include <cstdio>
#include <vector>
#include <zlib.h>

namespace imagetest
{
    inline void putU32(std::vector<unsigned char>& out, unsigned v)
    {
        for (int i = 3; i >= 0; --i)
            out.push_back((v >> (8 * i)) & 255);
    }

    inline void chunk(std::vector<unsigned char>& out, char const* type, std::vector<unsigned char> const& data)
    {
        putU32(out, unsigned(data.size()));
        std::vector<unsigned char> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        putU32(out, unsigned(crc32(0, body.data(), unsigned(body.size()))));
    }

    // An 8-bit PNG of colour type 2 (RGB) or 6 (RGBA); pixels top row first.
    inline std::vector<unsigned char> png(int width, int height, int colorType,
                                          std::vector<unsigned char> const& pixels)
    {
        int channels = colorType == 6 ? 4 : 3;
        std::vector<unsigned char> raw;
        for (int y = 0; y < height; ++y)
        {
            raw.push_back(0);
            raw.insert(raw.end(), pixels.begin() + size_t(y) * width * channels,
                       pixels.begin() + size_t(y + 1) * width * channels);
        }
        uLongf packedSize = compressBound(uLong(raw.size()));
        std::vector<unsigned char> packed(packedSize);
        compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
        packed.resize(packedSize);

        std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
        std::vector<unsigned char> header;
        putU32(header, unsigned(width));
        putU32(header, unsigned(height));
        header.push_back(8);
        header.push_back((unsigned char)colorType);
        header.push_back(0);
        header.push_back(0);
        header.push_back(0);
        chunk(out, "IHDR", header);
        chunk(out, "IDAT", packed);
        chunk(out, "IEND", {});
        return out;
    }

    // A baseline JPEG of RGB pixels, top row first.
    inline std::vector<unsigned char> jpeg(int width, int height, std::vector<unsigned char> const& rgb)
    {
        return gfxtest::makeJpeg(width, height, rgb);
    }

    // Solid-colour quadrants: top left red, top right green, bottom left
    // blue, bottom right white (RGB, or RGBA with the given alpha).
    inline std::vector<unsigned char> quadrants(int width, int height, int channels, unsigned char alpha = 255)
    {
        std::vector<unsigned char> p;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                bool right = x >= width / 2, bottom = y >= height / 2;
                unsigned char r = (!bottom && !right) || (bottom && right) ? 255 : 0;
                unsigned char g = (!bottom && right) || (bottom && right) ? 255 : 0;
                unsigned char b = bottom ? 255 : 0;
                p.push_back(r);
                p.push_back(g);
                p.push_back(b);
                if (channels == 4)
                    p.push_back(alpha);
            }
        return p;
    }

    // The texture's pixels as RGBA, texture row 0 (the image's top row) first.
    inline std::vector<unsigned char> readTexture(unsigned int name, int width, int height)
    {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        std::vector<unsigned char> pixels(size_t(width) * height * 4);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        else
            pixels.clear();
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        glDeleteFramebuffers(1, &fbo);
        return pixels;
    }
} // namespace imagetest
