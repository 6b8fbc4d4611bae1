#pragma once

// The physics a level stands in, made the way start-up makes it: gPhysWorld
// with the static body that grabs and joints without a body hang on
// (gStaticPhysBody), and an empty level (gWorld) over it. Gravity is 10
// down, not the game's 4; a test that wants the game's sets it on
// gPhysWorld.

#include "base/VuMemory.h"
#include "game/Globals.h"
#include "game/world/World.h"

#include <box2d/box2d.h>

namespace support
{
enum BodySleep
{
    BODIES_MAY_SLEEP,  // Box2D's default
    BODIES_NEVER_SLEEP // as the game runs them
};

inline void startLevelPhysics(BodySleep sleep)
{
    gPhysWorld = new (VU_MEM_DEFAULT) b2World(b2Vec2(0.0f, -10.0f));
    gPhysWorld->SetAllowSleeping(sleep == BODIES_MAY_SLEEP);
    b2BodyDef ground;
    gStaticPhysBody = gPhysWorld->CreateBody(&ground);
    gWorld = new (VU_MEM_DEFAULT) World;
    gWorld->init();
}

// The level goes first: its bodies live in the physics world.
inline void stopLevelPhysics()
{
    VU_DELETE(gWorld);
    gWorld = nullptr;
    VU_DELETE(gPhysWorld);
    gPhysWorld = nullptr;
    gStaticPhysBody = nullptr;
}
} // namespace support
