#include "gfx/VuVertexBuffer.h"

#include "base/VuMemory.h"
#include "gfx/VuGlExtensions.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>

VuVertexBuffer::VuVertexBuffer()
    : mFormat(nullptr), mData(nullptr), mVertexPos(nullptr), mFieldPos(nullptr), mCount(0), mCapacity(0),
      mStride(0), mFieldIndex(-1), mVbo(0), mStorage(nullptr), mMapping(nullptr), mPassOpen(false)
{
}

VuVertexBuffer::~VuVertexBuffer()
{
    // Deleting the buffer object also ends any mapping of it; the mapping is
    // GL's memory and is never freed here.
    if (mVbo)
        glDeleteBuffers(1, &mVbo);
    VuFree(mStorage);
}

void VuVertexBuffer::init(VuVertexFormat const& format, int capacity)
{
    if (mPassOpen)
        lock();
    mFormat = &format;
    mStride = format.getStride();
    VuFree(mStorage);
    mStorage = nullptr;
    mCapacity = capacity > 0 ? capacity : 0;
    size_t bytes = size_t(mStride) * size_t(mCapacity);
    if (bytes)
        mStorage = static_cast<unsigned char*>(VuAlloc(bytes, nullptr));
    mData = mStorage;
    mCount = 0;
    mVertexPos = mData;
    mFieldPos = mData;
    mFieldIndex = -1;
}

void VuVertexBuffer::clear()
{
    mCount = 0;
    mFieldIndex = -1;
    mVertexPos = mData;
    mFieldPos = mData;
}

void VuVertexBuffer::addVertex()
{
    if (mCount >= mCapacity || !mData)
    {
        // No room: the vertex is dropped and its fields are not written.
        mFieldIndex = -1;
        return;
    }
    mFieldIndex = 0;
    mVertexPos = mData + size_t(mStride) * size_t(mCount);
    mFieldPos = mVertexPos;
    mCount++;
}

void VuVertexBuffer::nextField()
{
    if (mFieldIndex < 0)
        return;
    mFieldIndex++;
    mFieldPos = mVertexPos;
    if (mFormat && mFieldIndex < mFormat->getFieldCount())
        mFieldPos = mVertexPos + mFormat->getField(mFieldIndex).offset;
}

void VuVertexBuffer::write(float c)
{
    if (!mFormat || mFieldIndex < 0 || mFieldIndex >= mFormat->getFieldCount())
        return;
    VuVertexFormat::Type type = mFormat->getField(mFieldIndex).type;
    // NaN fails every range test below and would reach an integer
    // conversion that has no defined result.
    if (type != VuVertexFormat::FLOAT && c != c)
        c = 0.0f;
    switch (type)
    {
    case VuVertexFormat::FLOAT:
        memcpy(mFieldPos, &c, sizeof(float));
        break;
    case VuVertexFormat::SHORT:
    {
        int16_t v = c >= 1.0f ? 32767 : (c <= -1.0f ? -32767 : int16_t(c * 32767.0f));
        memcpy(mFieldPos, &v, sizeof(v));
        break;
    }
    case VuVertexFormat::BYTE:
    {
        int8_t v = c >= 1.0f ? 127 : (c <= -1.0f ? -127 : int8_t(c * 127.0f));
        memcpy(mFieldPos, &v, sizeof(v));
        break;
    }
    case VuVertexFormat::USHORT:
    {
        uint16_t v = c >= 1.0f ? 65535 : (c <= 0.0f ? 0 : uint16_t(c * 65535.0f));
        memcpy(mFieldPos, &v, sizeof(v));
        break;
    }
    case VuVertexFormat::UBYTE:
    {
        uint8_t v = c >= 1.0f ? 255 : (c <= 0.0f ? 0 : uint8_t(c * 255.0f));
        memcpy(mFieldPos, &v, sizeof(v));
        break;
    }
    }
    mFieldPos += VU_RENDER_TYPE_SIZE[type];
}

void VuVertexBuffer::writeByte(unsigned char b)
{
    if (!mFormat || mFieldIndex < 0 || mFieldIndex >= mFormat->getFieldCount())
        return;
    *mFieldPos = b;
    mFieldPos += 1;
}

unsigned char* VuVertexBuffer::addRawVertices(int count)
{
    if (!mData || count < 0 || count > mCapacity - mCount)
        return nullptr;
    unsigned char* first = mData + size_t(mStride) * size_t(mCount);
    mCount += count;
    // No field pass stays open across vertices written this way.
    mFieldIndex = -1;
    return first;
}

void VuVertexBuffer::makeVbo()
{
    if (mPassOpen)
        lock();
    if (!mVbo)
        glGenBuffers(1, &mVbo);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    // The buffer object is sized for the whole capacity, so that a mapped
    // write pass has room for every vertex the storage could hold; the
    // vertices written so far are its first count * stride bytes.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(mStride) * size_t(mCapacity)), mStorage, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void VuVertexBuffer::unlock()
{
    if (!mVbo || mPassOpen)
        return;
    mPassOpen = true;
    PFNGLMAPBUFFEROESPROC map = VuGlExtensions::getMapBuffer();
    if (!map)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    mMapping = map(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    if (!mMapping)
        return;
    mData = static_cast<unsigned char*>(mMapping);
    mVertexPos = mData + size_t(mStride) * size_t(mCount);
    mFieldPos = mVertexPos;
    mFieldIndex = -1;
}

void VuVertexBuffer::lock()
{
    if (!mVbo || !mPassOpen)
        return;
    mPassOpen = false;
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    if (mMapping)
    {
        if (PFNGLUNMAPBUFFEROESPROC unmap = VuGlExtensions::getUnmapBuffer())
            unmap(GL_ARRAY_BUFFER);
        mMapping = nullptr;
    }
    else
    {
        // The pass wrote into the storage: hand it to the buffer object.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(mStride) * size_t(mCapacity)), mStorage, GL_STATIC_DRAW);
    }
    mData = mStorage;
    mVertexPos = mData + size_t(mStride) * size_t(mCount);
    mFieldPos = mVertexPos;
    mFieldIndex = -1;
}
