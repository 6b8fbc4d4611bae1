#pragma once

#include "base/VuMemory.h"

#include <cstring>
#include <type_traits>

// Growable array of plain values, moved with memcpy and never constructed or
// destroyed element by element. With N > 0 the first N elements live inside
// the object. A full array grows to twice its capacity plus one; removal moves
// the last element into the gap.
template <class T, int N = 0>
class VuArray
{
    static_assert(std::is_trivially_copyable<T>::value, "VuArray holds plain values only");

public:
    VuArray() : mCount(0), mCapacity(N), mData(N > 0 ? inlineData() : nullptr) {}

    VuArray(VuArray const& other) : VuArray() { copyFrom(other); }

    VuArray& operator=(VuArray const& other)
    {
        if (&other != this)
        {
            mCount = 0;
            copyFrom(other);
        }
        return *this;
    }

    ~VuArray()
    {
        mCount = 0;
        if (mData != inlineData())
            VuFree(mData);
    }

    int getCount() const { return mCount; }
    int getCapacity() const { return mCapacity; }
    T* getData() { return mData; }
    T const* getData() const { return mData; }
    bool isInline() const { return N > 0 && mData == inlineData(); }

    T& operator[](int i) { return mData[i]; }
    T const& operator[](int i) const { return mData[i]; }
    T* begin() { return mData; }
    T* end() { return mData + mCount; }
    T const* begin() const { return mData; }
    T const* end() const { return mData + mCount; }

    // Room for at least n elements; the count stays.
    void grow(int n)
    {
        if (mCapacity >= n)
            return;
        if (!mData || mData == inlineData())
        {
            T* block = static_cast<T*>(VuAlloc(sizeof(T) * (unsigned long)n, "VuArray::Data"));
            if (mCount)
                memcpy(static_cast<void*>(block), static_cast<void const*>(mData), sizeof(T) * mCount);
            mData = block;
        }
        else
        {
            mData = static_cast<T*>(VuRealloc(mData, sizeof(T) * (unsigned long)n));
        }
        mCapacity = n;
    }

    // New elements are zeroed; the storage never shrinks.
    void resize(int n)
    {
        if (n > mCapacity)
            grow(n);
        if (n > mCount)
            memset(static_cast<void*>(mData + mCount), 0, sizeof(T) * (n - mCount));
        mCount = n;
    }

    void clear() { mCount = 0; }

    void add(T const& item)
    {
        // The item may be one of our own elements: copy it before growing.
        T copy = item;
        if (mCount >= mCapacity)
            grow(2 * mCapacity + 1);
        mData[mCount++] = copy;
    }

    void remove(int index)
    {
        mData[index] = mData[mCount - 1];
        mCount--;
    }

    // Removes every occurrence of value, re-examining each refilled slot.
    void removeValue(T const& value)
    {
        T copy = value;
        for (int i = 0; i < mCount;)
        {
            if (memcmp(static_cast<void const*>(&mData[i]), static_cast<void const*>(&copy), sizeof(T)) == 0)
                remove(i);
            else
                i++;
        }
    }

private:
    T* inlineData() { return N > 0 ? reinterpret_cast<T*>(mInline) : nullptr; }
    T const* inlineData() const { return N > 0 ? reinterpret_cast<T const*>(mInline) : nullptr; }

    void copyFrom(VuArray const& other)
    {
        grow(other.mCount);
        if (other.mCount)
            memcpy(static_cast<void*>(mData), static_cast<void const*>(other.mData), sizeof(T) * other.mCount);
        mCount = other.mCount;
    }

    int mCount;
    int mCapacity;
    T* mData;
    alignas(T) unsigned char mInline[N > 0 ? N * sizeof(T) : 1];
};
