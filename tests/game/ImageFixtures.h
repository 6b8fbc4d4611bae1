#pragma once

// Small PNG and JPEG files made on the spot for the texture loading tests,
// and a read-back of a texture's pixels through a framebuffer.

#include "engine/gfx/ImageFixtures.h"
#include "support/PngWriter.h"

#include <GLES2/gl2.h>
#include <cstdio>
#include <vector>

namespace imagetest
{
    // An 8-bit PNG of colour type 2 (RGB) or 6 (RGBA); pixels top row first.
    inline std::vector<unsigned char> png(int width, int height, int colorType,
                                          std::vector<unsigned char> const& pixels)
    {
        return support::makePng8(width, height, colorType, pixels);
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
