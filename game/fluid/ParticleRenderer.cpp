/*
 * Collects sprites as four-cornered quads in one vertex array and draws them with a single indexed
 * call. The indices are built once for the full capacity, since the corners of quad q are vertices
 * 4q to 4q + 3 whatever the sprite looks like. The add functions differ in how they compute the
 * corners, and addQuad writes them out. A sprite beyond the capacity is dropped silently.
 */
#include "game/fluid/ParticleRenderer.h"

#include "gfx/VuRenderer.h"

#include <cmath>
#include <cstring>

ParticleRenderer::ParticleRenderer() : mCount(0), mCapacity(0), mTexCoordOffset(0), mAlphaOffset(0)
{
}

void ParticleRenderer::init(int capacity)
{
    if (capacity < 0)
        capacity = 0;
    // 16384 quads use 65536 vertices, numbered 0 to 65535, which is as far as a 16-bit index
    // reaches.
    if (capacity > MAX_CAPACITY)
        capacity = MAX_CAPACITY;
    mCapacity = capacity;
    mFormat.reset();
    mFormat.addField("aPosition", VuVertexFormat::FLOAT, 2);
    mFormat.addField("aTexCoord", VuVertexFormat::UBYTE, 2);
    mFormat.addField("aAlpha", VuVertexFormat::UBYTE, 1);
    // addQuad writes raw bytes, so it needs to know where these fields start within a vertex.
    mTexCoordOffset = mFormat.getField(1).offset;
    mAlphaOffset = mFormat.getField(2).offset;

    mVertices.init(mFormat, capacity * 4);
    mVertices.clear();

    mIndices.init(capacity * 6);
    for (int q = 0; q < capacity; ++q)
        mIndices.quad(4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3);
    mIndices.makeIbo();
    mCount = 0;
}

void ParticleRenderer::begin()
{
    mVertices.clear();
    mCount = 0;
    mVertices.unlock();
}

void ParticleRenderer::end()
{
    mVertices.lock();
}

// The four corners of a quad at once, straight into the vertex memory: a
// frame adds thousands of water sprites.
void ParticleRenderer::addQuad(float const corners[8], unsigned char const* tc, unsigned char alpha)
{
    unsigned char* vertex = mVertices.addRawVertices(4);
    if (!vertex)
        return;
    int stride = mVertices.getStride();
    for (int k = 0; k < 4; k++, vertex += stride)
    {
        memcpy(vertex, corners + 2 * k, 2 * sizeof(float));
        vertex[mTexCoordOffset] = tc[2 * k];
        vertex[mTexCoordOffset + 1] = tc[2 * k + 1];
        vertex[mAlphaOffset] = alpha;
    }
    mCount++;
}

void ParticleRenderer::addParticle(VuVec2 const& c, float s, unsigned char alpha, unsigned char const* tc)
{
    if (mCount >= mCapacity)
        return;
    float const corners[8] = { c.x - s, c.y - s, c.x + s, c.y - s, c.x + s, c.y + s, c.x - s, c.y + s };
    addQuad(corners, tc, alpha);
}

void ParticleRenderer::addParticleRot(VuVec2 const& c, float r, unsigned char alpha, float angle,
                                      unsigned char const* tc)
{
    if (mCount >= mCapacity)
        return;
    // At angle 0 the corners lie right, top, left and bottom of c at distance r, so a side is r
    // times the square root of 2 long.
    float ca = r * cosf(angle);
    float sa = r * sinf(angle);
    float const corners[8] = { c.x + ca, c.y + sa, c.x - sa, c.y + ca, c.x - ca, c.y - sa, c.x + sa, c.y - ca };
    addQuad(corners, tc, alpha);
}

void ParticleRenderer::addParticleStretch(VuVec2 const& c, float s, unsigned char alpha, VuVec2 const& v,
                                          unsigned char const* tc)
{
    if (mCount >= mCapacity)
        return;
    float length = v.length();
    // A zero v has no direction, and dividing by its length would spoil the corners.
    if (length <= 0.0f)
    {
        addParticle(c, s, alpha, TC_FULL);
        return;
    }
    VuVec2 u = v / length;
    // With s = 0.1 and v = (0.3, 0), along is (0.4, 0) and across is (0, 0.1): the quad is 0.8
    // long and 0.2 wide.
    VuVec2 along = u * (length + s);
    VuVec2 across(-u.y * s, u.x * s);
    float const corners[8] = { c.x - along.x - across.x, c.y - along.y - across.y,
                               c.x + along.x - across.x, c.y + along.y - across.y,
                               c.x + along.x + across.x, c.y + along.y + across.y,
                               c.x - along.x + across.x, c.y - along.y + across.y };
    addQuad(corners, tc, alpha);
}

void ParticleRenderer::draw(VuRenderer* renderer)
{
    // Taken from the vertices in the batch, not from the capacity: 10 quads give 40 vertices and
    // 60 indices.
    int indexCount = getDrawIndexCount();
    if (indexCount == 0)
        return;
    renderer->drawTriangles(&mVertices, &mIndices, indexCount, 0);
}
