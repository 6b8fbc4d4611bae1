#pragma once

#include "base/VuInputStream.h"
#include "base/VuMemory.h"
#include "base/VuOutputStream.h"

#include <cstring>

// A growable in-memory stream, both input and output, with N bytes of inline
// storage so that small contents never allocate. Once writing is done the
// bytes are read directly through getData() and getSize().
template <int N>
class VuMemoryStream : public VuInputStream, public VuOutputStream
{
public:
    VuMemoryStream()
        : VuInputStream(VU_LITTLE_ENDIAN), VuOutputStream(VU_LITTLE_ENDIAN), mData(mInline),
          mCapacity(N), mReadPosition(0), mWritePosition(0), mSize(0)
    {
    }

    ~VuMemoryStream() override
    {
        if (mData != mInline)
            VuFree(mData);
    }

    VuMemoryStream(VuMemoryStream const&) = delete;
    VuMemoryStream& operator=(VuMemoryStream const&) = delete;

    bool hasMoreData() override { return mReadPosition < mSize; }

    bool readInternal(char* buffer, unsigned long size) override
    {
        if ((unsigned long)mReadPosition + size > (unsigned long)mSize)
            return false;
        memcpy(buffer, mData + mReadPosition, size);
        mReadPosition += int(size);
        return true;
    }

    bool writeInternal(char const* data, unsigned long size) override
    {
        unsigned long need = (unsigned long)mWritePosition + size;
        if (need > (unsigned long)mCapacity)
        {
            // Past what the int fields count, or with no memory for it, the
            // write is refused and what was written stays as it was.
            if (need > 0x3fffffefUL)
                return false;
            int capacity = int(2 * need + 32);
            char* block = static_cast<char*>(mData == mInline ? VuAlloc(capacity, nullptr) : VuRealloc(mData, capacity));
            if (!block)
                return false;
            if (mData == mInline)
                memcpy(block, mInline, mSize);
            mData = block;
            mCapacity = capacity;
        }
        memcpy(mData + mWritePosition, data, size);
        mWritePosition += int(size);
        mSize += int(size);
        return true;
    }

    // Empties the stream for reuse: positions, size and both byte counts
    // back to 0; the storage is kept.
    void clear()
    {
        mReadPosition = 0;
        mWritePosition = 0;
        mSize = 0;
        resetInputStream();
        resetOutputStream();
    }

    char* getData() { return mData; }
    char const* getData() const { return mData; }
    int getSize() const { return mSize; }
    int getCapacity() const { return mCapacity; }
    int getReadPosition() const { return mReadPosition; }
    bool isInline() const { return mData == mInline; }

private:
    char* mData;
    char mInline[N];
    int mCapacity;
    int mReadPosition;
    int mWritePosition;
    int mSize;
};
