#pragma once

// The game's shared resources (gResourceManager) for one test. They load
// their shaders and images through gDevice into the current GL context, so a
// fixture starts them in SetUp once both are there, not when it is built.

#include "base/VuMemory.h"
#include "game/Globals.h"
#include "game/resources/ResourceManager.h"

namespace support
{
class SharedResources
{
public:
    SharedResources() = default;
    // At the latest they go with the fixture; one with nothing that must go
    // after them needs no stop() of its own.
    ~SharedResources() { stop(); }

    // Loads them and makes them the game's; returns them.
    ResourceManager* start()
    {
        stop();
        mResources = new (VU_MEM_DEFAULT) ResourceManager;
        gResourceManager = mResources;
        return mResources;
    }

    // Frees them where the fixture says: what goes before and after them can
    // matter. The game's pointer is cleared only while it still names them,
    // as a test may have pointed it elsewhere.
    void stop()
    {
        if (!mResources)
            return;
        if (gResourceManager == mResources)
            gResourceManager = nullptr;
        VU_DELETE(mResources);
        mResources = nullptr;
    }

    ResourceManager* operator->() const { return mResources; }

    SharedResources(SharedResources const&) = delete;
    SharedResources& operator=(SharedResources const&) = delete;

private:
    ResourceManager* mResources = nullptr;
};
} // namespace support
