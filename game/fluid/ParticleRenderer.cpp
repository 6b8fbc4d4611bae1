#include "game/fluid/ParticleRenderer.h"

#include "gfx/VuRenderer.h"

#include <cmath>

ParticleRenderer::ParticleRenderer() : mCount(0), mCapacity(0)
{
}

void ParticleRenderer::init(int capacity)
{
    if (capacity < 0)
        capacity = 0;
    if (capacity > MAX_CAPACITY)
        capacity = MAX_CAPACITY;
    mCapacity = capacity;
    mFormat.reset();
    mFormat.addField("aPosition", VuVertexFormat::FLOAT, 2);
    mFormat.addField("aTexCoord", VuVertexFormat::UBYTE, 2);
    mFormat.addField("aAlpha", VuVertexFormat::UBYTE, 1);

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

inline void ParticleRenderer::addCorner(float x, float y, unsigned char u, unsigned char v, unsigned char alpha)
{
    mVertices.addVertex();
    mVertices.write(x, y);
    mVertices.nextField();
    mVertices.writeByte(u);
    mVertices.writeByte(v);
    mVertices.nextField();
    mVertices.writeByte(alpha);
}

void ParticleRenderer::addParticle(VuVec2 const& c, float s, unsigned char alpha, unsigned char const* tc)
{
    if (mCount >= mCapacity)
        return;
    addCorner(c.x - s, c.y - s, tc[0], tc[1], alpha);
    addCorner(c.x + s, c.y - s, tc[2], tc[3], alpha);
    addCorner(c.x + s, c.y + s, tc[4], tc[5], alpha);
    addCorner(c.x - s, c.y + s, tc[6], tc[7], alpha);
    mCount++;
}

void ParticleRenderer::addParticleRot(VuVec2 const& c, float r, unsigned char alpha, float angle,
                                      unsigned char const* tc)
{
    if (mCount >= mCapacity)
        return;
    float ca = r * cosf(angle);
    float sa = r * sinf(angle);
    addCorner(c.x + ca, c.y + sa, tc[0], tc[1], alpha);
    addCorner(c.x - sa, c.y + ca, tc[2], tc[3], alpha);
    addCorner(c.x - ca, c.y - sa, tc[4], tc[5], alpha);
    addCorner(c.x + sa, c.y - ca, tc[6], tc[7], alpha);
    mCount++;
}

void ParticleRenderer::addParticleStretch(VuVec2 const& c, float s, unsigned char alpha, VuVec2 const& v,
                                          unsigned char const* tc)
{
    if (mCount >= mCapacity)
        return;
    float length = v.length();
    if (length <= 0.0f)
    {
        addParticle(c, s, alpha, TC_FULL);
        return;
    }
    VuVec2 u = v / length;
    VuVec2 along = u * (length + s);
    VuVec2 across(-u.y * s, u.x * s);
    addCorner(c.x - along.x - across.x, c.y - along.y - across.y, tc[0], tc[1], alpha);
    addCorner(c.x + along.x - across.x, c.y + along.y - across.y, tc[2], tc[3], alpha);
    addCorner(c.x + along.x + across.x, c.y + along.y + across.y, tc[4], tc[5], alpha);
    addCorner(c.x - along.x + across.x, c.y - along.y + across.y, tc[6], tc[7], alpha);
    mCount++;
}

void ParticleRenderer::draw(VuRenderer* renderer)
{
    int indexCount = getDrawIndexCount();
    if (indexCount == 0)
        return;
    renderer->drawTriangles(&mVertices, &mIndices, indexCount, 0);
}
