#pragma once

#include "base/VuVec2.h"
#include "gfx/VuIndexBuffer.h"
#include "gfx/VuTexture.h"
#include "gfx/VuVertexBuffer.h"
#include "gfx/VuVertexFormat.h"

class Body;
class VuAudioBuffer;
class VuRenderer;

// One of the small characters of a level (some drawn as dogs). It stands on
// the ground or on a body, strolls, flees from fire along the ground, jumps
// to safety when flames or a steep slope reach it, reacts to crashing rocks,
// burning huts and fires put out nearby, gets wet and spits, and cheers or
// mourns at the end of the level. It never decides whether a level is won.
//
// Made and destroyed through gWorld (World::createDude / destroyDude). While
// it stands on a body, pos and normal are in that body's local frame, so it
// rides along with the body without being updated. Main thread only.
class Dude
{
public:
    enum State
    {
        DUDE_IDLE = 0,
        DUDE_WALK = 1,
        DUDE_FLEE = 2,
        DUDE_RUN = 3,
        DUDE_WORRY = 4,
        DUDE_POINT = 5,
        DUDE_CHEER = 6,
        DUDE_SAD = 7,
        DUDE_JUMP = 8,
        DUDE_BLOCKED_WALL = 9,
        DUDE_BLOCKED_EDGE = 10,
        DUDE_SPIT = 11,
        STATE_COUNT = 12
    };

    // What the last walking step ran into.
    enum Blocked
    {
        BLOCKED_NONE = 0,
        BLOCKED_EDGE_LEFT = 1,
        BLOCKED_WALL_LEFT = 2,
        BLOCKED_EDGE_RIGHT = 3,
        BLOCKED_WALL_RIGHT = 4
    };

    Dude();

    // Remembers the spawn point and stands the dude on the ground below it.
    void setInitialPos(VuVec2 const& p);

    // One step (one frame of 0.016 s).
    void update();

    // One walking step of dx along the ground; false when it could not.
    bool move(float dx);

    // Starts a jump to a ground point (world point and normal) on body,
    // which may be null.
    void jumpTo(Body* body, VuVec2 const& point, VuVec2 const& normal);

    // Looks for a safe spot nearby and jumps there; stays put when none.
    void safeJump();

    // Steps of a jump that leaves at speed v and rises (or falls) by dy.
    static int flightSteps(float v, float dy);

    // Burning probes counted along the ground in one direction.
    float danger(float step, int count);

    // Position and ground normal in world coordinates.
    VuVec2 getWorldPos() const;
    VuVec2 getWorldNormal() const;

    // Reactions of every dude of gWorld that is not in the air.
    static void rockDown(VuVec2 const& c);
    static void fireTakenOut(VuVec2 const& c);
    static void hutBurning(VuVec2 const& c);
    static void failed();
    static void cleared();

    // Start-up: the sprite sheets, the quad and the voices.
    static void sInit();
    // Draws every dude of gWorld; also plays the idle chatter.
    static void render(VuRenderer* renderer);

    // A member of a sound family, chosen at random, played fire-and-forget
    // on the game's audio at pitch 1. Missing sounds are skipped.
    static void playFrom(VuAudioBuffer* const* family, int count, float volume);

    int state;
    VuVec2 pos;
    VuVec2 normal;
    VuVec2 initialPos;
    Body* body;
    VuVec2 jumpPos;
    VuVec2 jumpNormal;
    float jumpVelX;
    float jumpVelY;
    int jumpSteps;
    float jumpAngle;
    float jumpSpin;
    Body* jumpBody;
    bool facing;
    float stateTimer;
    int stateSteps;
    float waterVel;
    float waterPush;
    int blocked;
    float timeSinceWet;

    // Shared by every dude: the two sprite sheets of 16 by 16 cells, the
    // quad every dude is drawn with, and the sound families.
    enum
    {
        JUMP_SOUNDS = 4,
        LAND_SOUNDS = 1,
        SCREAM_SOUNDS = 3,
        WORRY_SOUNDS = 4,
        YEAY_SOUNDS = 4,
        IDLE_SOUNDS = 8,
        SPIT_SOUNDS = 4,
        POINT_SOUNDS = 2
    };
    static VuTexture sTexture;
    static VuTexture sTextureDog;
    static VuVertexFormat sFmt;
    static VuVertexBuffer sVbo;
    static VuIndexBuffer sIbo;
    static VuAudioBuffer* sJump[JUMP_SOUNDS];
    static VuAudioBuffer* sLand[LAND_SOUNDS];
    static VuAudioBuffer* sScream[SCREAM_SOUNDS];
    static VuAudioBuffer* sWorry[WORRY_SOUNDS];
    static VuAudioBuffer* sYeay[YEAY_SOUNDS];
    static VuAudioBuffer* sIdle[IDLE_SOUNDS];
    static VuAudioBuffer* sSpit[SPIT_SOUNDS];
    static VuAudioBuffer* sPoint[POINT_SOUNDS];
    // Seconds since the last idle chatter.
    static float sIdleTimer;

    // The sprite cell shown for a state after some steps in it.
    static int animationCell(int state, int steps);

private:
    void flightStep();
    void land(Body* onBody, VuVec2 const& worldPos, VuVec2 const& worldNormal);
    void standOn(Body* onBody, VuVec2 const& worldPos, VuVec2 const& worldNormal);
};

// The animation of each state: first cell, number of frames, ping-pong flag
// (1: forward, hold, backward) and steps held on the last frame in ping-pong.
// Written by every Dude constructor; the values never change.
extern int gAnimOffset[Dude::STATE_COUNT];
extern int gAnimFrames[Dude::STATE_COUNT];
extern float gAnimPingPing[Dude::STATE_COUNT];
extern int gAnimDelay[Dude::STATE_COUNT];
