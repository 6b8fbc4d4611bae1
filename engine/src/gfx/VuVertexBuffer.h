#pragma once

#include "base/VuVec2.h"
#include "base/VuVec3.h"
#include "gfx/VuVertexFormat.h"

// Vertices laid out by a VuVertexFormat, kept in CPU memory and optionally
// uploaded to a GL buffer object. Written one vertex at a time: addVertex,
// then the fields in format order with nextField between them.
//
// The vertex storage is owned by the buffer. While a write pass is open on a
// buffer with a GL buffer object (unlock), writes go to the GL mapping
// instead; lock closes the pass and writes go to the storage again.
class VuVertexBuffer
{
public:
    VuVertexBuffer();
    ~VuVertexBuffer();

    // Takes the format (not owned; it must outlive the buffer) and room for
    // capacity vertices. An existing GL buffer object stays.
    void init(VuVertexFormat const& format, int capacity);

    // No vertices; storage and GL buffer kept.
    void clear();

    // Begins the next vertex at field 0. A vertex beyond the capacity is
    // dropped: the count stays and its writes are ignored.
    void addVertex();

    // Moves to the next field of the current vertex.
    void nextField();

    // Store one component into the current field, converted to the field's
    // type (FLOAT as is; the integer types clamp to [-1, 1] or [0, 1] and
    // scale, truncating toward zero), then move on by one component.
    void write(float c);
    void write(float a, float b) { write(a); write(b); }
    void write(float a, float b, float c) { write(a); write(b); write(c); }
    void write(float a, float b, float c, float d) { write(a); write(b); write(c); write(d); }
    void write(VuVec2 const& v) { write(v.x); write(v.y); }
    void write(VuVec3 const& v) { write(v.x); write(v.y); write(v.z); }

    // Store one raw byte component (for BYTE and UBYTE fields whose values
    // are already bytes, such as texture corners), then move on by one.
    void writeByte(unsigned char b);
    // Adds count whole vertices for the caller to write as they lie in
    // memory, stride bytes apiece with the fields at their offsets, and
    // returns where the first begins: for batches of many small vertices,
    // where a call a component would cost more than the writing. Null, and
    // nothing added, when they do not all fit.
    unsigned char* addRawVertices(int count);

    // Uploads the vertices written so far to a GL buffer object (made on
    // first use); draws then read the buffer object.
    void makeVbo();

    // Opens a write pass into the GL buffer object (mapped when the driver
    // can map buffers). Without a buffer object nothing happens.
    void unlock();

    // Closes the write pass. When the buffer could not be mapped, the
    // vertices written into the storage are uploaded instead, so the pass
    // reaches the GPU either way. Without a buffer object nothing happens.
    void lock();

    VuVertexFormat const* getFormat() const { return mFormat; }
    int getCount() const { return mCount; }
    int getCapacity() const { return mCapacity; }
    int getStride() const { return mStride; }
    unsigned int getVbo() const { return mVbo; }
    bool isMapped() const { return mMapping != nullptr; }
    bool isWritePassOpen() const { return mPassOpen; }

    // Where writes go now: the storage, or the mapping during a write pass.
    unsigned char* getData() const { return mData; }
    // The owned vertex storage, which client-memory draws read.
    unsigned char const* getStorage() const { return mStorage; }

private:
    VuVertexBuffer(VuVertexBuffer const&) = delete;
    VuVertexBuffer& operator=(VuVertexBuffer const&) = delete;

    VuVertexFormat const* mFormat;
    unsigned char* mData;
    unsigned char* mVertexPos;
    unsigned char* mFieldPos;
    int mCount;
    int mCapacity;
    int mStride;
    int mFieldIndex;
    unsigned int mVbo;
    unsigned char* mStorage;
    void* mMapping;
    bool mPassOpen;
};
