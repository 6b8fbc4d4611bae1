#pragma once

// The view most drawing tests look through: the orthographic square from -1
// to 1 in x and y over the headless framebuffer, and a renderer set on it.

#include "engine/gfx/GfxTestSupport.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"

namespace support
{
inline void orthoView(VuViewport& viewport, int width = gfxtest::FB_SIZE, int height = gfxtest::FB_SIZE)
{
    viewport.init(0, 0, width, height);
    viewport.setModeOrtho();
}

// The renderer in its first state, drawing through viewport onto a cleared
// target: transparent black, or opaque black for tests that read colours
// blended over it.
inline void startRenderer(VuRenderer& renderer, VuViewport& viewport, bool opaque = false)
{
    renderer.resetState();
    renderer.setViewport(viewport);
    if (opaque)
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    renderer.clear(true, true);
}

inline void startOrthoScene(VuViewport& viewport, VuRenderer& renderer, bool opaque = false)
{
    orthoView(viewport);
    startRenderer(renderer, viewport, opaque);
}
} // namespace support
