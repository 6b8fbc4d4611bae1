/*
 * Collects triangle indices in a fixed-size CPU array, which init must allocate before triangle or
 * quad can add to it, and copies them to GL on request.
 */
#include "gfx/VuIndexBuffer.h"

#include "base/VuMemory.h"

#include <GLES2/gl2.h>

VuIndexBuffer::VuIndexBuffer()
    : mCount(0), mData(nullptr), mIbo(0), mCapacity(0)
{
}

VuIndexBuffer::~VuIndexBuffer()
{
    if (mIbo)
        glDeleteBuffers(1, &mIbo);
    VuFree(mData);
}

void VuIndexBuffer::init(int capacity)
{
    if (mIbo)
    {
        glDeleteBuffers(1, &mIbo);
        mIbo = 0;
    }
    VuFree(mData);
    mData = nullptr;
    // A negative capacity counts as 0: mData stays null and triangle and quad drop everything.
    mCapacity = capacity > 0 ? capacity : 0;
    if (mCapacity)
        mData = static_cast<uint16_t*>(VuAlloc(sizeof(uint16_t) * size_t(mCapacity), nullptr));
    mCount = 0;
}

// Checks no bounds itself; triangle and quad make sure of the room first.
void VuIndexBuffer::add(int index)
{
    mData[mCount++] = uint16_t(index);
}

void VuIndexBuffer::triangle(int a, int b, int c)
{
    if (mCount + 3 > mCapacity)
        return;
    add(a);
    add(b);
    add(c);
}

void VuIndexBuffer::quad(int a, int b, int c, int d)
{
    if (mCount + 6 > mCapacity)
        return;
    add(a);
    add(b);
    add(c);
    add(c);
    add(d);
    add(a);
}

void VuIndexBuffer::makeIbo()
{
    if (!mIbo)
        glGenBuffers(1, &mIbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIbo);
    // Sized by mCount, so indices added later need another call.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(uint16_t) * size_t(mCount)), mData, GL_STATIC_DRAW);
}
