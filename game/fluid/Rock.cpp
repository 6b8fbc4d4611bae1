/*
 * Moves a body along a straight line with growing speed, then hands it to the physics simulation.
 * init asks for the body and starts the sound; update turns the elapsed time into a path fraction
 * and requests fly or, once the fraction reaches 1, land. These requests may run later, so landed
 * and time describe the rock's own progress, which the body can lag behind. The body stands in
 * gWorld's list and can vanish from it, so hasBody is asked before the pointer is relied on.
 */
#include "game/fluid/Rock.h"

#include "audio/VuAudio.h"
#include "audio/VuAudioChannel.h"
#include "game/FixedStep.h"
#include "game/GameLog.h"
#include "game/Globals.h"
#include "game/fluid/Dude.h"
#include "game/fluid/Fire.h"
#include "game/resources/Snd.h"
#include "game/threads/PhysicsQueue.h"
#include "game/world/Body.h"
#include "game/world/World.h"

#include <box2d/b2_body.h>

// Flight fraction = (time / 1.5)^2.
static const float INV_FLIGHT_TIME = 0.6666667f;
// One displacement per physics step of 0.024 s, as a velocity.
static const float PER_PHYSICS_STEP = 41.666668f;
static const float RADIUS = 0.04f;
// The four flames sit just outside the hexagon.
static const float FLAME_OFFSET = 0.048f;
static const float CRASH_SHAKE = 1.3f;

char const* const Rock::MATERIAL = "Stone";

static VuAudioBuffer* sSndFall = nullptr;
static VuAudioBuffer* sSndCrash = nullptr;

// Given to Fire in sInit. A null rock counts as not flying, and so does one whose landing is
// requested but not yet applied to the body.
static bool rockFlying(const Rock* rock)
{
    return rock && !rock->landed;
}

// The rock's body changes, as the physics queue runs them: at once, or after
// the water's step when one is running.
static void buildRockBody(void* rock, float const* args)
{
    static_cast<Rock*>(rock)->buildBody(args[0] != 0.0f);
}

static void flyRock(void* rock, float const* args)
{
    static_cast<Rock*>(rock)->fly(args[0]);
}

static void landRock(void* rock, float const* args)
{
    static_cast<Rock*>(rock)->land(args[0], args[1]);
}

Rock::Rock()
    : body(nullptr), from(0.0f, 0.0f), to(0.0f, 0.0f), finalLayer(0), time(0.0f), lastFraction(0.0f), landed(false),
      fallChannel(nullptr)
{
}

Rock::~Rock()
{
    // Waiting changes hold a bare pointer to this rock, so they must go first; one that ran later
    // would write into a destroyed object.
    cancelPhysicsChanges(this);
    releaseFallChannel();
    if (body && hasBody())
    {
        body->rock = nullptr;
        gWorld->destroyBody(body);
    }
    body = nullptr;
}

void Rock::releaseFallChannel()
{
    if (!fallChannel)
        return;
    fallChannel->stop();
    if (gSnd)
        gSnd->audio.releaseChannel(fallChannel);
    fallChannel = nullptr;
}

bool Rock::hasBody() const
{
    if (!body || !gWorld)
        return false;
    // Compares addresses and does not read through body, since the pointer may be stale.
    for (Body* b : gWorld->bodies)
        if (b == body)
            return true;
    return false;
}

void Rock::init(const VuVec2& f, const VuVec2& t, int layer, bool dynamic)
{
    // time, lastFraction and landed are not reset here but keep the constructor's values, so init
    // counts on a fresh rock.
    from = f;
    to = t;
    finalLayer = layer;
    requestPhysicsChange(&buildRockBody, this, dynamic ? 1.0f : 0.0f);

    releaseFallChannel();
    if (gSnd && sSndFall)
    {
        fallChannel = gSnd->audio.acquireChannel();
        if (fallChannel)
        {
            fallChannel->setBuffer(sSndFall);
            fallChannel->setLooping(false);
            fallChannel->setVolume(1.0f);
            fallChannel->setPitch(1.0f);
            fallChannel->play();
        }
    }
}

void Rock::buildBody(bool dynamic)
{
    if (!gWorld)
        return;
    body = gWorld->createBody();
    if (!body)
        return;
    body->initNgon(RADIUS, 6);
    body->rock = this;
    body->properties.add("name", "rock");
    body->properties.add("pos", VuString() + from.x + " " + from.y);
    // No collisions at all while it flies.
    body->properties.add("layer", "0");
    body->properties.add("dynamic", dynamic ? "1" : "0");
    body->properties.add("z", VuString() + -0.02f);
    body->properties.add("density", VuString() + 3.0f);
    body->properties.add("restitution", VuString() + 0.1f);
    body->properties.add("material", MATERIAL);
    body->loadFromProperties();
    body->updatePhysics();
    body->updateMesh();

    // The points find the rock as their nearest body and travel with it.
    if (gFire)
    {
        gFire->spawn(from + VuVec2(-FLAME_OFFSET, 0.0f));
        gFire->spawn(from + VuVec2(FLAME_OFFSET, 0.0f));
        gFire->spawn(from + VuVec2(0.0f, -FLAME_OFFSET));
        gFire->spawn(from + VuVec2(0.0f, FLAME_OFFSET));
    }
}

void Rock::update()
{
    if (landed)
        return;
    // A null body is not treated as lost: buildBody may still be waiting in the queue, and the
    // flight clock runs on meanwhile.
    if (body && !hasBody())
    {
        // Someone else destroyed the body; the rock has nothing to fly.
        gameLog("Rock lost its body before landing");
        body = nullptr;
        releaseFallChannel();
        landed = true;
        return;
    }

    // Squaring the time makes the rock speed up: after 0.75 s t is 0.5 and f is 0.25, a quarter of
    // the way in half the time.
    float t = time * INV_FLIGHT_TIME;
    float f = t * t;
    if (f < 1.0f)
    {
        requestPhysicsChange(&flyRock, this, f);
    }
    else
    {
        releaseFallChannel();
        if (gSnd && sSndCrash)
            gSnd->audio.play(sSndCrash, 1.0f, 1.0f);
        shakeCamera(CRASH_SHAKE);
        // f may overshoot 1 a little, but land places the body at to itself and uses f just for
        // the speed. lastFraction must still hold the previous step's value here, so it is updated
        // further down.
        requestPhysicsChange(&landRock, this, f, lastFraction);
        Dude::rockDown(to);
        landed = true;
    }
    lastFraction = f;
    time += FIXED_STEP;
}

void Rock::fly(float f)
{
    if (!body || !body->physBody)
        return;
    VuVec2 p = from + (to - from) * f;
    body->physBody->SetTransform(b2Vec2(p.x, p.y), 0.0f);
    // Clears the speed that gravity may have added since the last call, so that the simulation
    // does not carry the body off the path.
    if (body->physBody->GetType() != b2_staticBody)
        body->physBody->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
}

void Rock::land(float f, float previous)
{
    if (!body || !body->physBody)
        return;
    b2Body* phys = body->physBody;
    // The body is put in its place before its layer changes, so it begins to collide there and not
    // on the way.
    phys->SetTransform(b2Vec2(to.x, to.y), 0.0f);
    body->properties.setString("layer", VuString() + finalLayer);
    body->updateLayer();
    if (body->properties.getString("dynamic").toInt() != 0)
    {
        // With a path 5 units long and fractions 0.98 and 1.0, the speed is 5 * 0.02 * 41.67,
        // about 4.2 units per second.
        VuVec2 v = (to - from) * ((f - previous) * PER_PHYSICS_STEP);
        phys->SetLinearVelocity(b2Vec2(v.x, v.y));
        if (v.x != 0.0f || v.y != 0.0f)
            phys->SetAwake(true);
    }
    else
    {
        if (phys->GetType() != b2_staticBody)
            phys->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        // The stored pose follows the physics body only at the next tick;
        // the water planes of a body that will never move again must be
        // made at its resting place now.
        body->pos = to;
        body->angle = 0.0f;
        body->transformConvexes();
    }
}

void Rock::sInit()
{
    sSndFall = loadSound(getPath("data/snd/rock-fall.ogg"));
    sSndCrash = loadSound(getPath("data/snd/rock-crash.ogg"));
    Fire::sRockFlying = &rockFlying;
}

Rock* World::createRock()
{
    return adopt(rocks);
}

void World::destroyRock(Rock* rock)
{
    discard(rocks, rock);
}
