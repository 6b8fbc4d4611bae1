#pragma once

#include "base/VuVec2.h"

class Body;
class VuAudioChannel;

// A burning rock thrown into the scene by a level script. It makes its own
// small hexagonal body, sets it on fire, flies a fixed accelerating path for
// 1.5 s with a falling sound, crashes with a sound and a camera shake, and
// from then on is an ordinary level body on its final layer. Made and
// destroyed through gWorld (gone at every restart); main thread only.
//
// Every change of the physics body sits in buildBody, fly and land, so that
// they can be held back while a simulation step runs and applied after it.
class Rock
{
public:
    Rock();
    // Stops and gives back the fall channel, then destroys the body.
    ~Rock();

    // Starts a flight from from to to; after the crash the body collides on
    // layer and falls when dynamic.
    void init(const VuVec2& from, const VuVec2& to, int layer, bool dynamic);
    // One step of 0.016 s: along the path, or the crash once 1.5 s are up.
    void update();

    // The body changes of a rock. init and update ask for them through the
    // physics queue, so none happens while the water's step runs.
    // Creates the hexagon at from, collision-free, and lights it.
    void buildBody(bool dynamic);
    // Puts the body at fraction f of the path, at rest.
    void fly(float f);
    // Puts the body at to on the final layer; a dynamic one keeps the speed
    // of the last flight step, from fraction previous to f.
    void land(float f, float previous);

    // Start-up: the fall and crash sounds, and the fire's question whether a
    // rock still flies.
    static void sInit();

    // The material a rock's body names; a level that throws rocks defines
    // it, or the rock takes the level's first material.
    static char const* const MATERIAL;

    Body* body;
    VuVec2 from;
    VuVec2 to;
    int finalLayer;
    float time;
    float lastFraction;
    bool landed;
    VuAudioChannel* fallChannel;

private:
    Rock(Rock const&) = delete;
    Rock& operator=(Rock const&) = delete;

    // Whether body is still one of gWorld's bodies.
    bool hasBody() const;
    void releaseFallChannel();
};
