// Dribbo's Box2D settings: outlines are decomposed into convex pieces of up to
// 32 vertices, and one length unit is one world unit of the game.
#ifndef DRIBBO_B2_USER_SETTINGS_H
#define DRIBBO_B2_USER_SETTINGS_H

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "box2d/b2_types.h"
#include "box2d/b2_api.h"

#define b2_lengthUnitsPerMeter 1.0f
#define b2_maxPolygonVertices 32

struct B2_API b2BodyUserData
{
    b2BodyUserData() { pointer = 0; }
    uintptr_t pointer;
};

struct B2_API b2FixtureUserData
{
    b2FixtureUserData() { pointer = 0; }
    uintptr_t pointer;
};

struct B2_API b2JointUserData
{
    b2JointUserData() { pointer = 0; }
    uintptr_t pointer;
};

inline void* b2Alloc(int32 size) { return malloc(size); }
inline void b2Free(void* mem) { free(mem); }

inline void b2Log(const char* string, ...)
{
    va_list args;
    va_start(args, string);
    vprintf(string, args);
    va_end(args);
}

#endif
