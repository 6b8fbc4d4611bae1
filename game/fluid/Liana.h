#pragma once

#include "base/VuVec2.h"
#include "game/world/LevelBounds.h"
#include "game/world/PropertyBag.h"

class VuRenderer;

// A hanging rope decoration: a chain of points fixed at the top, moved by
// Verlet steps with a little random sway and dragged along by passing water,
// drawn as one textured strip. It never touches the physics world. Made and
// destroyed through gWorld; main thread only.
class Liana
{
public:
    enum
    {
        MAX_POINTS = 20,
        POINT_COUNT = 12,
        // The shared buffers hold this many ropes; further ones are not drawn.
        MAX_LIANAS = LevelBounds::ROPES
    };

    Liana();

    // Lays the rope out straight down from "pos" with "size" and lets it
    // settle for 100 steps; "type" picks the texture column.
    void init();
    // One step: sway, gravity, water drag, the length constraint and the
    // normals across the rope.
    void update();

    // Start-up: vertex format, shared buffers and the rope texture.
    static void sInit();
    // Draws every liana of gWorld in one call.
    static void render(VuRenderer* renderer);

    VuVec2 anchor;
    VuVec2 points[MAX_POINTS];
    VuVec2 prevPoints[MAX_POINTS];
    VuVec2 normals[MAX_POINTS];
    float segment;
    int count;
    int type;
    PropertyBag properties;

private:
    Liana(Liana const&) = delete;
    Liana& operator=(Liana const&) = delete;
};
