#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

// The counted allocator. Every block the engine and the game take comes from
// here, so one live-block count tells whether anything leaks.

enum VuMemType
{
    VU_MEM_DEFAULT = 0
};

void* VuAlloc(unsigned long size, char const* tag);
void* VuRealloc(void* block, unsigned long size);
void VuFree(void* block);

// Live blocks right now; for debuggers and leak tests.
int VuGetAllocationCount();

// Test seam: from now on VuAlloc and VuRealloc refuse (give null for) any
// block of more than bytes, as a device out of memory would; 0 lifts it.
void VuSetAllocationLimit(unsigned long bytes);

// Returns null on failure instead of throwing.
void* operator new(std::size_t size, VuMemType type) noexcept;
void operator delete(void* block, VuMemType type) noexcept;

// Runs the destructor and returns the block. Null is ignored. The block that
// is freed is the most-derived object's, so deleting through a base pointer of
// a class with a virtual destructor is safe even with multiple bases.
template <class T>
inline void VU_DELETE(T* object)
{
    if (!object)
        return;
    void* block;
    if constexpr (std::is_polymorphic<T>::value)
        block = dynamic_cast<void*>(object);
    else
        block = object;
    object->~T();
    VuFree(block);
}

// Adapters that point the linked C libraries at the counted allocator.
void* zVuAlloc(void* opaque, unsigned items, unsigned size);
void zVuFree(void* opaque, void* block);

struct png_struct_def;
void* pngVuAlloc(png_struct_def* png, unsigned long size);
void pngVuFree(png_struct_def* png, void* block);

void* luaVuFRealloc(void* ud, void* block, unsigned long oldSize, unsigned long newSize);

extern "C"
{
void* VuStdAlloc(unsigned long size);
void* VuStdCAlloc(unsigned long count, unsigned long size);
void* VuStdRealloc(void* block, unsigned long size);
void VuStdFree(void* block);
}
