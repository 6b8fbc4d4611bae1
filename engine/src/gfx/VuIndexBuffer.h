#pragma once

#include <cstdint>

// 16-bit triangle indices, kept in CPU memory and optionally uploaded to a GL
// element buffer. A buffer therefore addresses at most 65536 vertices.
class VuIndexBuffer
{
public:
    VuIndexBuffer();
    ~VuIndexBuffer();

    // Deletes an existing GL buffer and storage and makes room for capacity
    // indices; count 0.
    void init(int capacity);

    void clear() { mCount = 0; }

    // Append a, b, c / the two triangles a, b, c and c, d, a. A triangle or
    // quad that would not fit in the capacity is dropped whole.
    void triangle(int a, int b, int c);
    void quad(int a, int b, int c, int d);

    // Uploads the indices written so far to a GL element buffer (made on
    // first use), left bound.
    void makeIbo();

    int getCount() const { return mCount; }
    int getCapacity() const { return mCapacity; }
    uint16_t const* getData() const { return mData; }
    unsigned int getIbo() const { return mIbo; }

private:
    VuIndexBuffer(VuIndexBuffer const&) = delete;
    VuIndexBuffer& operator=(VuIndexBuffer const&) = delete;

    void add(int index);

    int mCount;
    uint16_t* mData;
    unsigned int mIbo;
    int mCapacity;
};
