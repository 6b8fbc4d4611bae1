#pragma once

#include "platform/linux/EaglContext.h"
#include "platform/linux/HeadlessGlContext.h"

// The headless backend's context: EGL on Mesa's surfaceless platform. The
// layer's drawable is an offscreen renderbuffer; presenting shows nothing
// but finishes the frame's drawing, and the backend reads the frame back
// when it wants it.
class HeadlessEaglContext : public EaglContext
{
public:
    // Null when EGL gives no ES 2.0 context.
    static EaglContext* make();

    bool setCurrent() override;
    bool isCurrent() const override;
    void clearCurrent() override;
    bool renderbufferStorage(CaEaglLayer const& layer) override;
    bool presentRenderbuffer() override;

private:
    HeadlessEaglContext();

    HeadlessGlContext mGl;
    bool mCurrent;
};
