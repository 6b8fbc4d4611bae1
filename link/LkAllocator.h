/*
 * A stateless adapter that routes the memory of standard containers through VuAlloc and VuFree.
 */
#pragma once

#include "base/VuMemory.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// Points a standard container of the link at the counted allocator.
template <class T>
struct LkAllocator
{
    typedef T value_type;

    LkAllocator() {}
    template <class U>
    LkAllocator(LkAllocator<U> const&)
    {
    }

    T* allocate(std::size_t n)
    {
        // Containers use the result without a null check, so running out of memory ends the
        // program here.
        void* block = VuAlloc((unsigned long)(n * sizeof(T)), "LkAllocator");
        if (!block)
            std::abort();
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t) { VuFree(block); }

    // No instance holds state, so a block from one can be freed by any other, and containers may
    // hand over storage when moved or swapped.
    template <class U>
    bool operator==(LkAllocator<U> const&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(LkAllocator<U> const&) const
    {
        return false;
    }
};
