/*
 * Counts live heap blocks across malloc, realloc and free, and turns away requests above a
 * settable limit. Placement new and delete and the adapters for zlib, libpng, Lua and plain C
 * callers all end in VuAlloc, VuRealloc or VuFree, so the same count covers them. The counter and
 * the limit are the only shared state; both are relaxed atomics, since neither is used to publish
 * other data between threads.
 */
#include "base/VuMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

// Taken from the main thread and both worker threads at once.
static std::atomic<int> sAllocationCount{0};

// 0: no limit.
static std::atomic<unsigned long> sAllocationLimit{0};

static inline bool refused(unsigned long size)
{
    unsigned long limit = sAllocationLimit.load(std::memory_order_relaxed);
    // The limit itself still passes: with 100 set, 100 bytes are granted and 101 refused.
    return limit != 0 && size > limit;
}

void VuSetAllocationLimit(unsigned long bytes)
{
    sAllocationLimit.store(bytes, std::memory_order_relaxed);
}

static inline void countUp(void const* block)
{
    if (block)
        sAllocationCount.fetch_add(1, std::memory_order_relaxed);
}

static inline void countDown(void const* block)
{
    if (block)
        sAllocationCount.fetch_sub(1, std::memory_order_relaxed);
}

void* VuAlloc(unsigned long size, char const* /*tag*/)
{
    if (refused(size))
        return nullptr;
    void* block = malloc(size);
    countUp(block);
    return block;
}

void* VuRealloc(void* block, unsigned long size)
{
    // Refusing before realloc runs leaves the old block valid and counted, as a failed realloc
    // does.
    if (size != 0 && refused(size))
        return nullptr;
    // Noted now because the old pointer must not be used once realloc has succeeded.
    bool hadBlock = block != nullptr;
    void* result = realloc(block, size);
    // A failed realloc leaves the old block alive; a zero-size realloc may
    // free it and return null.
    if (hadBlock && (result || size == 0))
        sAllocationCount.fetch_sub(1, std::memory_order_relaxed);
    // A resize takes one off above and adds one here, leaving the count unchanged; starting from
    // null only adds.
    countUp(result);
    return result;
}

void VuFree(void* block)
{
    countDown(block);
    free(block);
}

int VuGetAllocationCount()
{
    return sAllocationCount.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size, VuMemType) noexcept
{
    return VuAlloc(size, nullptr);
}

void operator delete(void* block, VuMemType) noexcept
{
    VuFree(block);
}

// Multiplies two counts, or gives false when the product does not fit.
static bool checkedProduct(unsigned long count, unsigned long size, unsigned long& product)
{
    return !__builtin_mul_overflow(count, size, &product);
}

void* zVuAlloc(void*, unsigned items, unsigned size)
{
    unsigned long bytes;
    // With a 32-bit unsigned long, 65536 items of 65536 bytes would wrap to 0; the caller gets
    // null instead.
    if (!checkedProduct(items, size, bytes))
        return nullptr;
    return VuAlloc(bytes, nullptr);
}

void zVuFree(void*, void* block)
{
    VuFree(block);
}

void* pngVuAlloc(png_struct_def*, unsigned long size)
{
    return VuAlloc(size, nullptr);
}

void pngVuFree(png_struct_def*, void* block)
{
    VuFree(block);
}

void* luaVuFRealloc(void*, void* block, unsigned long, unsigned long newSize)
{
    // Lua frees by asking for size 0, so this never depends on what realloc does with zero.
    if (newSize == 0)
    {
        VuFree(block);
        return nullptr;
    }
    return VuRealloc(block, newSize);
}

extern "C" void* VuStdAlloc(unsigned long size)
{
    return VuAlloc(size, nullptr);
}

extern "C" void* VuStdCAlloc(unsigned long count, unsigned long size)
{
    unsigned long bytes;
    if (!checkedProduct(count, size, bytes))
        return nullptr;
    void* block = VuAlloc(bytes, nullptr);
    if (block)
        memset(block, 0, bytes);
    return block;
}

extern "C" void* VuStdRealloc(void* block, unsigned long size)
{
    return VuRealloc(block, size);
}

extern "C" void VuStdFree(void* block)
{
    VuFree(block);
}
