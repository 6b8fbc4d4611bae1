#pragma once

#include "base/VuMatrix4.h"
#include "base/VuVec2.h"
#include "gfx/VuIndexBuffer.h"
#include "gfx/VuRenderState.h"
#include "gfx/VuVertexBuffer.h"
#include "gfx/VuVertexFormat.h"

class VuViewport;

// The only path to GL drawing. Keeps the matrices handed to every shader, a
// cache of the GL state it last set (so unchanged state costs no GL call),
// and a quad buffer for rectangles. Main thread only.
//
// Code outside the renderer that changes GL state (texture uploads, the
// shell's framebuffer set-up) must be followed by resetState before the
// cache is trusted again.
class VuRenderer
{
public:
    VuRenderer();

    void resetState();
    void setState(VuRenderState& state);
    void setViewport(VuViewport const& viewport);
    void clear(bool color, bool depth);
    // Keeps drawing to the window pixels that the world rectangle min..max
    // covers under the matrices of the last setViewport, rounded outward,
    // until clearClip or resetState: a pass that matters over part of the
    // screen alone then pays for no more of it. Clears are clipped too.
    void setClip(VuVec2 const& min, VuVec2 const& max);
    void clearClip();

    // count -1 draws all of ib's indices; count 0 draws nothing and touches
    // no GL state. Without a shader (or with one that did not load) nothing
    // is drawn either.
    void drawTriangles(VuVertexBuffer const* vb, VuIndexBuffer const* ib, int count, int first);
    void drawTriangles(VuMatrix4 const& object, VuVertexBuffer const* vb, VuIndexBuffer const* ib, int count,
                       int first);

    void drawRect(VuVec2 const& p0, VuVec2 const& p1, VuVec2 const& t0, VuVec2 const& t1);
    void drawRect(VuVec2 const& p0, VuVec2 const& p1);
    // radius is the distance from the centre to a corner.
    void drawRectRot(VuVec2 const& center, float radius, float angle, VuVec2 const& t0, VuVec2 const& t1);

    // The steps of a draw; only the draw operations call them.
    void preDraw(VuVertexBuffer const* vb);
    void postDraw(VuVertexBuffer const* vb);

    VuMatrix4 const& getProjection() const { return mProjection; }
    VuMatrix4 const& getModelview() const { return mModelview; }
    VuMatrix4 const& getObject() const { return mObject; }
    VuRenderState const& getCachedState() const { return mCache; }

    // GL calls the renderer has issued so far (its state changes, uniforms,
    // attribute set-up and draws), so that the work the cache saves can be
    // seen in tests and profiles.
    int getGlCallCount() const { return mGlCallCount; }
    void resetGlCallCount() { mGlCallCount = 0; }

private:
    VuRenderer(VuRenderer const&) = delete;
    VuRenderer& operator=(VuRenderer const&) = delete;

    void setCapability(unsigned int capability, bool on);
    int getAttributeLocation(VuVertexFormat::Field const& field) const;
    bool canDraw() const;
    // One quad through the shared quad buffers, corners counter-clockwise.
    void drawQuad(VuVec2 const positions[4], VuVec2 const texCoords[4]);

    VuMatrix4 mProjection;
    VuMatrix4 mModelview;
    VuMatrix4 mObject;
    VuVertexFormat mQuadFormat;
    VuVertexBuffer mQuadVb;
    VuIndexBuffer mQuadIb;
    VuRenderState mCache;
    int mGlCallCount;
    // The window rectangle of the last setViewport, x0, y0, width, height.
    int mWindow[4];
    bool mClipped;
};
