#pragma once

class CaEaglLayer;

// The stand-in's EAGL context: an OpenGL ES 2.0 context of a backend (an
// SDL window, or EGL without any surface), with the two calls by which a
// renderbuffer is tied to the view's layer and shown.
class EaglContext
{
public:
    virtual ~EaglContext() {}

    virtual bool setCurrent() = 0;
    virtual bool isCurrent() const = 0;
    virtual void clearCurrent() = 0;

    // Storage for the bound renderbuffer (and the colour attachment of the
    // bound framebuffer) from the layer's drawable. False when the backend
    // has none to give.
    virtual bool renderbufferStorage(CaEaglLayer const& layer) = 0;
    // Shows the colour renderbuffer bound last.
    virtual bool presentRenderbuffer() = 0;

    // How the running backend makes its contexts; null for none.
    typedef EaglContext* (*Maker)();
    static void setMaker(Maker maker);
    // A new ES 2.0 context, or null when none can be had.
    static EaglContext* createEs2();
};
