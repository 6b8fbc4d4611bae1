#pragma once

#include "base/VuVec2.h"
#include "game/fluid/ParticleRenderer.h"
#include "gfx/VuTexture.h"

#include <cstdint>

class Body;
class Rock;
class VuAudioBuffer;
class VuAudioChannel;
class VuRenderer;

// One burning spot. With a body, pos and normal are in that body's frame and
// the point travels with it; without, they are world values.
struct FirePoint
{
    VuVec2 pos;
    VuVec2 normal;   // surface normal; (0, 1) for spawned points
    float intensity; // 0 out, 1 full
    Body* body;      // null: free in the world

    // Still burning: a point that went out stays in the list at 0.
    bool burning() const { return intensity > 0.0f; }
};

// A flame sprite: small and opaque when it starts, it swells, turns and fades
// while its life runs from 1 down to 0.
struct FlameParticle
{
    VuVec2 pos;
    VuVec2 vel; // world units per step
    float life;
    float spin;
    int32_t tex; // quarter of the flames texture, 0..3
    float size;
};

// A glowing ember that drifts up on a random walk.
struct EmberParticle
{
    VuVec2 pos;
    VuVec2 vel; // world units per step
    int32_t tex;
    float life; // seconds
};

// All fire of a level (gFire): up to 64 burning points that grow, throw
// flame and ember sprites, spread to nearby burnable bodies and lose
// strength to the water that touches them, turning each drop into steam.
// Points are never removed during a level: a point that went out stays with
// intensity 0 until the next init. Main thread only; nothing is allocated
// after construction.
class Fire
{
public:
    enum
    {
        MAX_POINTS = 64,
        FLAME_COUNT = 256,
        EMBER_COUNT = 256
    };

    // Empty rings, no points; both sound loops started silently; batches and
    // the flames texture loaded.
    Fire();
    // Stops and gives back the two loop channels.
    ~Fire();

    // Clears the rings and the points, then lights one point at each target
    // of gWorld.
    void init();
    // Adds a burning point at a world position, attached to the nearest body
    // within 0.1 if there is one. Nothing once 64 points exist.
    void spawn(const VuVec2& pos);
    // Whether a point that still burns lies closer than radius.
    bool inFlames(const VuVec2& pos, float radius);
    // How many of the first count points still burn: the rules' test of a
    // level's fires being out, and the frame trace's count.
    static int burningCount(const FirePoint* points, int count);
    int burningCount() const { return burningCount(points, pointCount); }
    // One step: fire loop volume, water, growth, sprites, motion, spread; in a
    // scripted sequence only growth, sprites and motion.
    void update();
    // Steam loop fade, then the big flames, the small flames with the embers,
    // and the glows, in three draws.
    void render(VuRenderer* renderer);

    // A point's world position: its body's pose applied to pos, or pos.
    static VuVec2 getWorldPos(const FirePoint& point);
    // A world position in the frame of body (the position itself for null).
    static VuVec2 toBodyLocal(const Body* body, const VuVec2& world);

    // Links to the actors that are built on the fire, set by them at their
    // start-up; null when they are absent. sRockFlying answers whether a
    // rock has not landed yet (points on such a rock neither go out outside
    // the world box nor spread); sFireTakenOut is told where a fire went out
    // with no other flame near (the dudes cheer).
    static bool (*sRockFlying)(const Rock* rock);
    static void (*sFireTakenOut)(const VuVec2& pos);

    FlameParticle flames[FLAME_COUNT];
    EmberParticle embers[EMBER_COUNT];
    FirePoint points[MAX_POINTS];
    int32_t flameCursor;
    int32_t emberCursor;
    int32_t pointCount;
    VuAudioBuffer* fireSound;
    VuAudioChannel* fireChannel;
    VuAudioBuffer* steamSound;
    VuAudioChannel* steamChannel;
    float steamVolume;
    ParticleRenderer flameRenderer;    // 5120 quads
    ParticleRenderer bigFlameRenderer; // 2560 quads
    ParticleRenderer glowRenderer;     // 64 quads
    VuTexture flamesTexture;           // four flame images, one a quarter

private:
    Fire(const Fire&) = delete;
    Fire& operator=(const Fire&) = delete;

    bool onFlyingRock(const FirePoint& point) const;
    void water();
    void grow();
    void move();
    void spread();
};
