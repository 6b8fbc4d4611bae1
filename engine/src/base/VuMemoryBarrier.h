#pragma once

#include <atomic>

// Full barrier: writes before it become visible to other cores before any
// write after it (a "dmb ish" on the device's ARM cores).
inline void VuMemoryBarrier()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
}
