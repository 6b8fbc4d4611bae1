#pragma once

#include "base/VuVec2.h"
#include "gfx/VuIndexBuffer.h"
#include "gfx/VuVertexBuffer.h"
#include "gfx/VuVertexFormat.h"

class VuRenderer;

// Texture corners of the whole texture, (u, v) bytes for quad corners 0 to 3:
// corner 0 at (0, 0), 1 at (1, 0), 2 at (1, 1), 3 at (0, 1). The shaders
// sample at (u, 1 - v), so v = 0 is the bottom row of the image as drawn and
// corner 0 (bottom-left of an unrotated quad) shows the image's bottom-left.
static const unsigned char TC_FULL[8] = {0, 0, 255, 0, 255, 255, 0, 255};

// The same for the four quarters of a texture cut two by two (the flames,
// the flowers' star): bottom-left, top-right, top-left, bottom-right.
static const unsigned char TC_QUARTERS[4][8] = {
    {0, 0, 127, 0, 127, 127, 0, 127},
    {128, 128, 255, 128, 255, 255, 128, 255},
    {0, 128, 127, 128, 127, 255, 0, 255},
    {128, 0, 255, 0, 255, 127, 128, 127},
};

// A batch of textured sprite quads in one client-memory vertex array, drawn
// with one indexed draw. Filled between begin and end, drawn after end; the
// batch stays drawable until the next begin.
//
// The add functions touch no GL state, so the draw thread may fill a batch
// that the main thread has begun; begin, end and draw belong to the main
// thread.
class ParticleRenderer
{
public:
    // Each vertex: position (2 floats), texture corner (2 bytes), alpha (1 byte).
    enum
    {
        VERTEX_STRIDE = 12,
        MAX_CAPACITY = 16384 // four vertices a quad, addressed by 16-bit indices
    };

    ParticleRenderer();

    // Sets up the format, the vertices and the index buffer for capacity
    // quads (at most MAX_CAPACITY). Call once, on the main thread.
    void init(int capacity);

    void begin();
    // A square of half-size s around c.
    void addParticle(VuVec2 const& c, float s, unsigned char alpha, unsigned char const* tc);
    // A square whose corners lie on the circle of radius r around c, corner 0
    // at the angle.
    void addParticleRot(VuVec2 const& c, float r, unsigned char alpha, float angle, unsigned char const* tc);
    // A rectangle of half-width s across v and half-length s + |v| along v;
    // the addParticle square with TC_FULL when v is zero.
    void addParticleStretch(VuVec2 const& c, float s, unsigned char alpha, VuVec2 const& v,
                            unsigned char const* tc);
    void end();

    // Draws the batch with the renderer's current state; nothing when empty.
    void draw(VuRenderer* renderer);

    int getCount() const { return mCount; }
    int getCapacity() const { return mCapacity; }
    VuVertexFormat const& getFormat() const { return mFormat; }
    VuVertexBuffer const& getVertices() const { return mVertices; }
    VuIndexBuffer const& getIndices() const { return mIndices; }
    // Indices the next draw issues.
    int getDrawIndexCount() const { return mVertices.getCount() / 4 * 6; }

private:
    ParticleRenderer(ParticleRenderer const&) = delete;
    ParticleRenderer& operator=(ParticleRenderer const&) = delete;

    // Corners 0 to 3 as x, y pairs, with their texture corners from tc.
    void addQuad(float const corners[8], unsigned char const* tc, unsigned char alpha);

    VuVertexFormat mFormat;
    VuVertexBuffer mVertices;
    VuIndexBuffer mIndices;
    int mCount;
    int mCapacity;
    int mTexCoordOffset; // of the texture corner and the alpha in a vertex
    int mAlphaOffset;
};
