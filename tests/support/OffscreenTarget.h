#pragma once

// A framebuffer of the test's own size, drawn into in place of the headless
// 64 by 64 one: for pictures larger than that or of the play area's
// landscape shape. It is bound from construction on; when it goes, the
// headless one is bound again for the tests after.

#include "engine/gfx/GfxTestSupport.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <vector>

namespace support
{
class OffscreenTarget
{
public:
    enum Depth
    {
        NO_DEPTH,
        DEPTH16
    };

    OffscreenTarget(int width, int height, GLenum colourFormat = GL_RGBA8_OES, Depth depth = DEPTH16)
        : mWidth(width), mHeight(height)
    {
        glGenFramebuffers(1, &mFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glGenRenderbuffers(1, &mColour);
        glBindRenderbuffer(GL_RENDERBUFFER, mColour);
        glRenderbufferStorage(GL_RENDERBUFFER, colourFormat, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColour);
        if (depth == DEPTH16)
        {
            glGenRenderbuffers(1, &mDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepth);
        }
    }

    ~OffscreenTarget()
    {
        glDeleteFramebuffers(1, &mFramebuffer);
        glDeleteRenderbuffers(1, &mColour);
        if (mDepth)
            glDeleteRenderbuffers(1, &mDepth);
        gfxtest::glContext();
    }

    void bind() const { glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer); }

    bool complete() const
    {
        bind();
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // Its pixels as RGBA, bottom row first.
    std::vector<unsigned char> read() const
    {
        std::vector<unsigned char> rgba(size_t(mWidth) * mHeight * 4);
        bind();
        glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    int width() const { return mWidth; }
    int height() const { return mHeight; }

    OffscreenTarget(OffscreenTarget const&) = delete;
    OffscreenTarget& operator=(OffscreenTarget const&) = delete;

private:
    int mWidth;
    int mHeight;
    GLuint mFramebuffer = 0;
    GLuint mColour = 0;
    GLuint mDepth = 0;
};
} // namespace support
