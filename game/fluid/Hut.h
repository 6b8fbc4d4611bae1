#pragma once

#include "base/VuVec2.h"
#include "game/world/LevelBounds.h"
#include "game/world/PropertyBag.h"

class Body;
class VuRenderer;
class WaterCover;

// A small house standing on a body of the level. Flames near it wear its
// health down; below 0.2 it burns down on its own, and burning down while the
// level is played fails the level. While flames lick at it a pulsing danger
// sign grows over it, an alarm sounds and nearby dudes get worried. Made and
// destroyed through gWorld; main thread only.
class Hut
{
public:
    enum
    {
        // The shared buffers hold this many huts; further ones are not drawn.
        MAX_HUTS = LevelBounds::HUTS
    };

    Hut();
    ~Hut();

    // Stands the hut on the body nearest to "pos" and makes it whole again.
    // Without a body near, it stands in world coordinates.
    void init();
    // One step: danger decay, burning down, or damage by nearby flames.
    void update();

    // Hut centre in world coordinates.
    VuVec2 getWorldPos() const;

    // Start-up: the hut sheet, the danger sign, the buffers and the alarm.
    static void sInit();
    // Draws every hut of gWorld: the danger signs first, then the huts in one
    // call.
    static void render(VuRenderer* renderer);
    // Draws the huts of this frame's render again, at alpha and without
    // their danger signs, where the water lies over them, for the scene's
    // pass over the water.
    static void renderThroughWater(VuRenderer* renderer, float alpha, WaterCover const& water);

    PropertyBag properties;
    VuVec2 pos;   // in body's frame; world coordinates without a body
    Body* body;
    float health; // 1 whole, below 0.2 burning down, below 0 gone
    float danger; // 0..1

private:
    Hut(Hut const&) = delete;
    Hut& operator=(Hut const&) = delete;
};
