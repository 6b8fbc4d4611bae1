#pragma once

#include "base/VuInputStream.h"
#include "base/VuMemory.h"
#include "base/VuOutputStream.h"

#include <climits>
#include <cstring>

// A ring-buffer stream, both input and output, with N bytes of inline
// storage. Reads take whole requests or nothing; a write that does not fit
// grows the ring to twice the need plus 32, keeping the held bytes in order.
template <int N>
class VuFifoStream : public VuInputStream, public VuOutputStream
{
public:
    VuFifoStream()
        : VuInputStream(VU_LITTLE_ENDIAN), VuOutputStream(VU_LITTLE_ENDIAN), mData(mInline), mCapacity(N),
          mReadPos(0), mWritePos(0), mCount(0)
    {
    }

    ~VuFifoStream() override
    {
        if (mData != mInline)
            VuFree(mData);
    }

    VuFifoStream(VuFifoStream const&) = delete;
    VuFifoStream& operator=(VuFifoStream const&) = delete;

    bool hasMoreData() override { return mCount > 0; }

    bool readInternal(char* buffer, unsigned long size) override
    {
        if ((unsigned long)mCount < size)
            return false;
        int n = int(size);
        int first = n < mCapacity - mReadPos ? n : mCapacity - mReadPos;
        memcpy(buffer, mData + mReadPos, first);
        memcpy(buffer + first, mData, n - first);
        mReadPos = (mReadPos + n) % mCapacity;
        mCount -= n;
        return true;
    }

    bool writeInternal(char const* data, unsigned long size) override
    {
        // The ring's positions are ints: a write that could not be counted
        // is refused rather than wrapped.
        if (size > (unsigned long)(INT_MAX - mCount))
            return false;
        int n = int(size);
        if (mCapacity < mCount + n && !grow(mCount + n))
            return false;
        int first = n < mCapacity - mWritePos ? n : mCapacity - mWritePos;
        memcpy(mData + mWritePos, data, first);
        memcpy(mData, data + first, n - first);
        mWritePos = (mWritePos + n) % mCapacity;
        mCount += n;
        return true;
    }

    // Empties the ring for reuse: positions, count and both byte counts 0;
    // the storage is kept.
    void clear()
    {
        mReadPos = 0;
        mWritePos = 0;
        mCount = 0;
        resetInputStream();
        resetOutputStream();
    }

    int getCount() const { return mCount; }
    int getCapacity() const { return mCapacity; }
    int getReadPos() const { return mReadPos; }
    int getWritePos() const { return mWritePos; }
    bool isInline() const { return mData == mInline; }

private:
    bool grow(int needed)
    {
        long long capacity = (long long)needed * 2 + 32;
        if (capacity > INT_MAX)
            return false;
        char* block = static_cast<char*>(VuAlloc((unsigned long)capacity, nullptr));
        if (!block)
            return false;
        int first = mCount < mCapacity - mReadPos ? mCount : mCapacity - mReadPos;
        memcpy(block, mData + mReadPos, first);
        memcpy(block + first, mData, mCount - first);
        if (mData != mInline)
            VuFree(mData);
        mData = block;
        mReadPos = 0;
        mWritePos = mCount;
        mCapacity = int(capacity);
        return true;
    }

    char mInline[N];
    char* mData;
    int mCapacity;
    int mReadPos;
    int mWritePos;
    int mCount;
};
