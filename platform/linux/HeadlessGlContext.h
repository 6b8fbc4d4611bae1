#pragma once

class HeadlessGlContextImpl;

// An OpenGL ES 2.0 context without any window: EGL on Mesa's surfaceless
// platform, drawing into a framebuffer object with a colour and a 16-bit depth
// buffer. Tests render through it, and so does the headless shell.
//
// GL calls belong to the main thread, so create, use and destroy the context
// there.
class HeadlessGlContext
{
public:
    HeadlessGlContext();
    ~HeadlessGlContext();

    // Builds the context and its framebuffer and makes it current. False (with
    // a logged reason) when EGL or GLES2 is unavailable; everything created so
    // far is released again.
    bool create(int width, int height);

    // Makes the context current again and binds its framebuffer.
    bool makeCurrent();

    // Reads the whole framebuffer as RGBA bytes, width*height*4 of them, in
    // GL's order: the first row is the bottom row of the picture.
    bool readPixels(unsigned char* rgba);

    // Releases the framebuffer, the context and the display. Safe to call
    // more than once; the destructor calls it.
    void destroy();

    bool isValid() const;
    int getWidth() const;
    int getHeight() const;

    // The framebuffer object to bind when drawing to this context.
    unsigned int getFramebuffer() const;

private:
    HeadlessGlContext(HeadlessGlContext const&) = delete;
    HeadlessGlContext& operator=(HeadlessGlContext const&) = delete;

    HeadlessGlContextImpl* mImpl;
};
