#include "game/fluid/Dude.h"

#include "base/VuMath.h"
#include "base/VuRnd.h"
#include "game/FixedStep.h"
#include "game/Globals.h"
#include "game/fluid/Fire.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Smoke.h"
#include "game/world/Body.h"
#include "game/world/PointTest.h"
#include "game/world/Raycast.h"
#include "game/world/World.h"

#include <box2d/b2_world.h>

#include <cmath>

namespace
{
// Feet above the ground along its normal; also the dude's half width.
const float FOOT = 0.04f;
// Reach of the rays that look for ground below a point.
const float GROUND_PROBE = 0.08f;
// Flatter than this (normal y) is too steep to stand on.
const float FLAT = 0.8f;
const float JUMP_GRAVITY = 0.0015f;

// Chances are per step (per frame), drawn only in the states named.
// An idle dude sets off on a stroll.
const float STROLL_CHANCE = 0.002f;
// A fleeing dude looks behind it for fire, and stops when there is none.
const float LOOK_BACK_CHANCE = 0.01f;
// An idle dude that got wet a little while ago spits the water out.
const float SPIT_CHANCE = 0.03f;
// An idle dude that last walked into a wall or an edge gestures at it.
const float BLOCKED_GESTURE_CHANCE = 0.003f;
// An idle dude looks to one side and points at fire there.
const float POINT_CHANCE = 0.005f;
// A spitting dude blows out a puff of water.
const float SPIT_PUFF_CHANCE = 0.2f;

// A stroll lasts this many seconds, drawn between the two.
const float STROLL_MIN_SECONDS = 1.0f;
const float STROLL_MAX_SECONDS = 3.0f;
// Spitting happens only this long after the dude was last wet (seconds).
const float SPIT_AFTER_WET_MIN = 1.0f;
const float SPIT_AFTER_WET_MAX = 3.0f;
// Spitting, pointing and the blocked gestures end after this many steps.
const int GESTURE_STEPS = 60;
// The frame of the walk cycle at which a foot touches the ground.
const int FOOTSTEP_FRAME = 26;
// A reaction or the level's end starts each dude's animation at a frame
// drawn from 0 up to this, so neighbours do not move in step.
const int OUT_OF_STEP_FRAMES = 50;

// A dude this far outside the play area is left as it is.
const float OUTSIDE_MARGIN = 0.08f;
// Fire is looked for this many probes along the ground on each side, one
// probe every DANGER_PROBE_STEP; more than one burning probe makes the dude run.
const int DANGER_PROBES = 4;
const float DANGER_PROBE_STEP = 0.04f;
// Flames this close to the dude make it jump to safety.
const float FLAME_REACH = 0.08f;
// Two idle dudes closer than this: both walk away from the other.
const float CROWD_DISTANCE = 0.04f;
// A dude is pointing at flames this far to one side, within this radius.
const float POINT_REACH = 0.3f;
// Walking speed: a random stride factor times the pace, in world units
// per step.
const float STRIDE_MIN = 0.2f;
const float STRIDE_MAX = 2.0f;
const float WALK_PACE = 1.7f;
const float RUN_PACE = 3.0f;
const float PACE_UNIT = 0.001f;
// The sprite's shear follows the speed of the water touching the dude by
// this share a step, at most by MAX_WATER_PUSH a step.
const float WATER_PUSH_RATE = 0.1f;
const float MAX_WATER_PUSH = 0.003f;

// Every jump takes at least this many steps; one longer than
// SOMERSAULT_STEPS adds a full turn and a second, quieter jump sound.
const int MIN_FLIGHT_STEPS = 13;
const int SOMERSAULT_STEPS = 30;
// The safe-spot search tries at most this many points on its spiral.
const int SAFE_SPOT_CANDIDATES = 1000;

VuVec2 toWorldPoint(Body const* body, VuVec2 const& p)
{
    return body ? body->pos + VuRotate(p, body->angle) : p;
}

VuVec2 toWorldDir(Body const* body, VuVec2 const& d)
{
    return body ? VuRotate(d, body->angle) : d;
}

VuVec2 toLocalPoint(Body const* body, VuVec2 const& p)
{
    return body ? VuRotate(p - body->pos, -body->angle) : p;
}

VuVec2 toLocalDir(Body const* body, VuVec2 const& d)
{
    return body ? VuRotate(d, -body->angle) : d;
}

bool chance(float p)
{
    return VuRnd(0.0f, 1.0f) < p;
}

bool inFlames(VuVec2 const& p, float radius)
{
    return gFire && gFire->inFlames(p, radius);
}

// The nearest fixture along the segment. A segment of no length finds
// nothing (the physics library refuses to cast one).
bool castRay(VuVec2 const& from, VuVec2 const& to, Raycast& ray)
{
    ray.origin = from;
    if (!gPhysWorld || (to - from).lengthSquared() <= 0.0f)
        return false;
    gPhysWorld->RayCast(&ray, b2Vec2(from.x, from.y), b2Vec2(to.x, to.y));
    return ray.hit;
}

// Which fixture holds the point; test.hit also tells fixtures without a body.
void testPoint(VuVec2 const& p, PointTest& test)
{
    test.point = p;
    if (!gPhysWorld)
        return;
    b2AABB box;
    box.lowerBound = b2Vec2(p.x, p.y);
    box.upperBound = b2Vec2(p.x, p.y);
    gPhysWorld->QueryAABB(&test, box);
}

bool insideFixture(VuVec2 const& p)
{
    PointTest test;
    testPoint(p, test);
    return test.hit;
}
} // namespace

int gAnimOffset[Dude::STATE_COUNT];
int gAnimFrames[Dude::STATE_COUNT];
float gAnimPingPing[Dude::STATE_COUNT];
int gAnimDelay[Dude::STATE_COUNT];

static void fillAnimationTables()
{
    static const int offsets[Dude::STATE_COUNT] = { 0, 28, 28, 60, 170, 126, 136, 200, 77, 92, 109, 237 };
    static const int frames[Dude::STATE_COUNT] = { 27, 31, 31, 16, 29, 9, 33, 36, 14, 16, 16, 12 };
    static const float pingPong[Dude::STATE_COUNT] = { 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0 };
    static const int delays[Dude::STATE_COUNT] = { 0, 0, 0, 0, 0, 42, 0, 0, 0, 28, 28, 0 };
    for (int i = 0; i < Dude::STATE_COUNT; i++)
    {
        gAnimOffset[i] = offsets[i];
        gAnimFrames[i] = frames[i];
        gAnimPingPing[i] = pingPong[i];
        gAnimDelay[i] = delays[i];
    }
}

Dude* World::createDude()
{
    return adopt(dudes);
}

void World::destroyDude(Dude* dude)
{
    discard(dudes, dude);
}

Dude::Dude()
    : state(DUDE_IDLE), body(nullptr), jumpVelX(0.0f), jumpVelY(0.0f), jumpSteps(0), jumpAngle(0.0f),
      jumpSpin(0.0f), jumpBody(nullptr), facing(true), stateTimer(0.0f), stateSteps(0), waterVel(0.0f),
      waterPush(0.0f), blocked(BLOCKED_NONE), timeSinceWet(1000.0f)
{
    fillAnimationTables();
}

VuVec2 Dude::getWorldPos() const
{
    return toWorldPoint(body, pos);
}

VuVec2 Dude::getWorldNormal() const
{
    return toWorldDir(body, normal);
}

void Dude::standOn(Body* onBody, VuVec2 const& worldPos, VuVec2 const& worldNormal)
{
    body = onBody;
    pos = toLocalPoint(onBody, worldPos);
    normal = toLocalDir(onBody, worldNormal);
}

void Dude::land(Body* onBody, VuVec2 const& worldPos, VuVec2 const& worldNormal)
{
    standOn(onBody, worldPos, worldNormal);
    state = DUDE_IDLE;
    jumpAngle = 0.0f;
    playFrom(sLand, LAND_SOUNDS, 1.0f);
}

void Dude::setInitialPos(VuVec2 const& p)
{
    initialPos = p;
    // A restart finds the dude as the last attempt left it (in the air,
    // cheering, wet); it starts over standing and idle.
    state = DUDE_IDLE;
    jumpSteps = 0;
    jumpAngle = 0.0f;
    jumpSpin = 0.0f;
    jumpBody = nullptr;
    stateTimer = 0.0f;
    stateSteps = 0;
    waterVel = 0.0f;
    waterPush = 0.0f;
    blocked = BLOCKED_NONE;
    timeSinceWet = 1000.0f;

    Raycast ray;
    if (castRay(VuVec2(p.x, p.y + 0.1f), VuVec2(p.x, p.y - 1.9f), ray))
    {
        standOn(ray.body, ray.point + ray.normal * FOOT, ray.normal);
    }
    else
    {
        body = nullptr;
        pos = VuVec2(0.0f, 0.0f);
        normal = VuVec2(0.0f, 0.0f);
    }
}

void Dude::update()
{
    stateTimer -= FIXED_STEP;
    stateSteps += 1;
    timeSinceWet += FIXED_STEP;

    VuVec2 p = getWorldPos();
    if (p.x > gWorldMaxX + OUTSIDE_MARGIN || p.x < gWorldMinX - OUTSIDE_MARGIN ||
        p.y > gWorldMaxY + OUTSIDE_MARGIN || p.y < gWorldMinY - OUTSIDE_MARGIN)
        return;

    VuVec2 vel(0.0f, 0.0f);
    if (gFluid && gFluid->inFluid(p, FOOT, &vel, nullptr))
    {
        timeSinceWet = 0.0f;
        waterVel = vel.x;
    }
    else
    {
        waterVel = 0.0f;
    }

    if (state == DUDE_JUMP)
    {
        flightStep();
        return;
    }

    // Fire along the ground on either side.
    float d1 = danger(-DANGER_PROBE_STEP, DANGER_PROBES);
    float d2 = danger(DANGER_PROBE_STEP, DANGER_PROBES);
    if (d1 != 0.0f || d2 != 0.0f)
    {
        state = (d1 > 1.0f || d2 > 1.0f) ? DUDE_RUN : DUDE_FLEE;
        facing = d1 > d2;
    }

    if (state == DUDE_IDLE && chance(STROLL_CHANCE))
    {
        state = DUDE_WALK;
        facing = VuRnd(0.0f, 1.0f) < 0.5f;
        stateTimer = VuRnd(STROLL_MIN_SECONDS, STROLL_MAX_SECONDS);
    }
    if (state == DUDE_WALK && stateTimer < 0.0f)
        state = DUDE_IDLE;

    if (inFlames(getWorldPos(), FLAME_REACH))
        safeJump();
    if (getWorldNormal().y < FLAT)
        safeJump();

    // Buried by a loose body: climb out on top of it.
    {
        VuVec2 w = getWorldPos();
        PointTest test;
        testPoint(w, test);
        Body* over = test.body;
        if (over && over->dynamic != 0 && !over->rock)
        {
            // Five probes from the feet up, 0.08 apart.
            for (int i = 0; i <= 8; i += 2)
            {
                VuVec2 from(w.x, w.y + 0.04f * float(i));
                Raycast ray;
                if (castRay(from, from - VuVec2(0.0f, GROUND_PROBE), ray) && ray.body == over &&
                    ray.normal.y > FLAT)
                    jumpTo(over, ray.point, ray.normal);
            }
        }
    }

    if (state == DUDE_IDLE && gWorld)
    {
        VuVec2 w = getWorldPos();
        for (Dude* other : gWorld->dudes)
        {
            if (other == this)
                continue;
            VuVec2 o = other->getWorldPos();
            if ((o - w).lengthSquared() < CROWD_DISTANCE * CROWD_DISTANCE)
            {
                state = DUDE_FLEE;
                facing = w.x > o.x;
            }
        }
    }

    if (state == DUDE_WALK || state == DUDE_FLEE || state == DUDE_RUN)
    {
        float speed = VuRnd(STRIDE_MIN, STRIDE_MAX) * (state == DUDE_RUN ? RUN_PACE : WALK_PACE);
        if (!move(facing ? PACE_UNIT * speed : -PACE_UNIT * speed))
        {
            state = DUDE_IDLE;
        }
        else if (state == DUDE_RUN || (state == DUDE_FLEE && chance(LOOK_BACK_CHANCE)))
        {
            float behind = facing ? d1 : d2;
            if (behind == 0.0f)
                state = DUDE_IDLE;
        }
    }

    if ((state == DUDE_WORRY || state == DUDE_CHEER || state == DUDE_SAD) && stateTimer < 0.0f)
        state = DUDE_IDLE;

    if (gState == STATE_CLEARED)
    {
        if (state != DUDE_JUMP)
            state = DUDE_CHEER;
    }
    else if (gState == STATE_FAILED)
    {
        if (state != DUDE_JUMP)
            state = DUDE_SAD;
    }
    else if (state == DUDE_IDLE)
    {
        if (chance(SPIT_CHANCE) && timeSinceWet > SPIT_AFTER_WET_MIN && timeSinceWet < SPIT_AFTER_WET_MAX)
        {
            state = DUDE_SPIT;
            stateSteps = 0;
            playFrom(sSpit, SPIT_SOUNDS, 1.0f);
        }
        if (state == DUDE_IDLE && chance(BLOCKED_GESTURE_CHANCE))
        {
            if (blocked == BLOCKED_EDGE_LEFT || blocked == BLOCKED_EDGE_RIGHT)
            {
                state = DUDE_BLOCKED_EDGE;
                facing = blocked == BLOCKED_EDGE_LEFT;
                stateSteps = 0;
            }
            else if (blocked == BLOCKED_WALL_LEFT || blocked == BLOCKED_WALL_RIGHT)
            {
                state = DUDE_BLOCKED_WALL;
                facing = blocked == BLOCKED_WALL_LEFT;
                stateSteps = 0;
            }
        }
        if (state == DUDE_IDLE && chance(POINT_CHANCE))
        {
            bool right = VuRnd(0.0f, 1.0f) < 0.5f;
            VuVec2 n = getWorldNormal();
            VuVec2 t(n.y, -n.x);
            VuVec2 q = right ? getWorldPos() + t * POINT_REACH : getWorldPos() - t * POINT_REACH;
            if (inFlames(q, POINT_REACH))
            {
                state = DUDE_POINT;
                facing = right;
                stateSteps = 0;
                playFrom(sPoint, POINT_SOUNDS, 1.0f);
            }
        }
    }

    if ((state == DUDE_SPIT || state == DUDE_BLOCKED_WALL || state == DUDE_BLOCKED_EDGE || state == DUDE_POINT) &&
        stateSteps > GESTURE_STEPS)
    {
        state = DUDE_IDLE;
    }
    else if (state == DUDE_SPIT)
    {
        if (chance(SPIT_PUFF_CHANCE) && gWaterSmoke)
            gWaterSmoke->emit(getWorldPos(), VuVec2::random(0.001f));
    }
    else if ((state == DUDE_WALK || state == DUDE_FLEE) && stateSteps % gAnimFrames[DUDE_WALK] == FOOTSTEP_FRAME)
    {
        playFrom(sLand, LAND_SOUNDS, VuRnd(0.5f, 1.0f));
    }

    float push = (waterVel - waterPush) * WATER_PUSH_RATE;
    push = push < -MAX_WATER_PUSH ? -MAX_WATER_PUSH : (push > MAX_WATER_PUSH ? MAX_WATER_PUSH : push);
    waterPush += push;
}

void Dude::flightStep()
{
    jumpSteps -= 1;
    pos += VuVec2(jumpVelX, jumpVelY);
    jumpVelY -= JUMP_GRAVITY;
    jumpAngle += jumpSpin;

    if (jumpSteps <= 0)
    {
        // Arrived: jumpPos and jumpNormal are already in jumpBody's frame.
        body = jumpBody;
        pos = jumpPos;
        normal = jumpNormal;
        state = DUDE_IDLE;
        jumpAngle = 0.0f;
        playFrom(sLand, LAND_SOUNDS, 1.0f);
        return;
    }

    // Falling onto flat, fire-free ground on the way lands early.
    if (jumpVelY < 0.0f)
    {
        Raycast ray;
        if (castRay(pos, pos - VuVec2(0.0f, GROUND_PROBE), ray) && ray.normal.y > FLAT &&
            !inFlames(ray.point, 0.16f) && !insideFixture(pos))
            land(ray.body, ray.point + ray.normal * FOOT, ray.normal);
    }
}

bool Dude::move(float dx)
{
    blocked = BLOCKED_NONE;
    VuVec2 p = getWorldPos();
    VuVec2 n = getWorldNormal();
    VuVec2 t(n.y, -n.x);
    float e = dx + (dx > 0.0f ? FOOT : (dx < 0.0f ? -FOOT : 0.0f));

    Raycast wall;
    if (castRay(p, p + t * e, wall))
    {
        blocked = dx > 0.0f ? BLOCKED_WALL_RIGHT : BLOCKED_WALL_LEFT;
        return false;
    }

    VuVec2 q = p + t * e;
    Raycast ahead;
    if (!castRay(q, q - n * GROUND_PROBE, ahead))
    {
        blocked = dx > 0.0f ? BLOCKED_EDGE_RIGHT : BLOCKED_EDGE_LEFT;
        return false;
    }

    if ((dx > 0.0f && p.x + FOOT > gWorldMaxX) || (dx < 0.0f && p.x - FOOT < gWorldMinX))
        return false;

    VuVec2 m = p + t * dx;
    Raycast ground;
    if (!castRay(m, m - n * GROUND_PROBE, ground) || ground.normal.y < FLAT)
        return false;

    standOn(ground.body, ground.point + ground.normal * FOOT, ground.normal);
    return true;
}

int Dude::flightSteps(float v, float dy)
{
    float a = v / JUMP_GRAVITY;
    int n = int(a + sqrtf(a * a + (2.0f / JUMP_GRAVITY) * fabsf(dy)));
    return n < MIN_FLIGHT_STEPS ? MIN_FLIGHT_STEPS : n;
}

void Dude::jumpTo(Body* toBody, VuVec2 const& point, VuVec2 const& groundNormal)
{
    jumpBody = toBody;
    jumpPos = point + groundNormal * FOOT;
    jumpNormal = groundNormal;

    if (body)
    {
        pos = getWorldPos();
        normal = getWorldNormal();
        body = nullptr;
    }

    float dy = jumpPos.y - pos.y;
    float v = VuRnd(0.01f, 0.02f);
    int n = flightSteps(v, dy);
    jumpVelY = dy >= 0.0f ? JUMP_GRAVITY * float(n) - v : v;
    jumpSteps = n;
    jumpVelX = (jumpPos.x - pos.x) / float(n);

    float spin = atan2f(jumpNormal.y, jumpNormal.x) - atan2f(normal.y, normal.x);
    if (n > SOMERSAULT_STEPS)
    {
        spin += VuRnd(0.0f, 1.0f) > 0.5f ? VU_TWO_PI : -VU_TWO_PI;
        playFrom(sJump, JUMP_SOUNDS, 0.25f);
    }
    jumpAngle = 0.0f;
    jumpSpin = spin / float(n);

    if (jumpBody)
    {
        jumpPos = toLocalPoint(jumpBody, jumpPos);
        jumpNormal = toLocalDir(jumpBody, jumpNormal);
    }

    state = DUDE_JUMP;
    stateSteps = 0;
    playFrom(sJump, JUMP_SOUNDS, 1.0f);
}

void Dude::safeJump()
{
    VuVec2 p = getWorldPos();
    float r = 0.08f;
    float a = 0.0f;
    // A spiral outwards: one candidate every 0.08 of arc, the radius
    // growing by 0.08 a turn.
    for (int i = 0; i < SAFE_SPOT_CANDIDATES; i++)
    {
        float k = 78.539818f * r;
        a += VU_TWO_PI / k;
        r += 0.08f / k;
        VuVec2 q = p + VuVec2(cosf(a), sinf(a)) * r;

        if (insideFixture(q))
            continue;
        Raycast ray;
        if (!castRay(q, q - VuVec2(0.0f, GROUND_PROBE), ray) || ray.normal.y <= FLAT || inFlames(ray.point, 0.08f))
            continue;
        if (ray.body && ray.body->dynamic != 0 && ray.body->getPointVelocity(ray.point).length() > 0.1f)
            continue;
        jumpTo(ray.body, ray.point, ray.normal);
        return;
    }
}

float Dude::danger(float step, int count)
{
    float r = fabsf(2.0f * step);
    VuVec2 probe = getWorldPos();
    float result = 0.0f;
    for (int rays = 0; rays < count; rays++)
    {
        if (inFlames(probe, r))
            result += 1.0f;
        VuVec2 from(probe.x + step, probe.y);
        Raycast ray;
        if (!castRay(from, from - VuVec2(0.0f, r), ray))
            break;
        probe = ray.point + ray.normal * FOOT;
    }
    return result;
}

// Reactions of the dudes near c (not those in the air): a new state for a
// while, the animation started at a random frame so that neighbours do not
// move in step.
static int reactNear(VuVec2 const& c, float range, int newState, float seconds)
{
    int count = 0;
    if (!gWorld)
        return count;
    for (Dude* dude : gWorld->dudes)
    {
        if (dude->state == Dude::DUDE_JUMP || (dude->getWorldPos() - c).lengthSquared() >= range * range)
            continue;
        dude->state = newState;
        dude->stateTimer = seconds;
        dude->stateSteps = VuRnd(0, OUT_OF_STEP_FRAMES);
        count++;
    }
    return count;
}

void Dude::rockDown(VuVec2 const& c)
{
    for (int n = reactNear(c, 0.8f, DUDE_WORRY, 2.0f); n > 0; n--)
    {
        playFrom(sScream, SCREAM_SOUNDS, 1.0f);
        playFrom(sWorry, WORRY_SOUNDS, 1.0f);
    }
}

void Dude::fireTakenOut(VuVec2 const& c)
{
    for (int n = reactNear(c, 0.5f, DUDE_CHEER, 2.0f); n > 0; n--)
        playFrom(sYeay, YEAY_SOUNDS, 1.0f);
}

void Dude::hutBurning(VuVec2 const& c)
{
    for (int n = reactNear(c, 0.5f, DUDE_WORRY, 3.0f); n > 0; n--)
        playFrom(sWorry, WORRY_SOUNDS, 1.0f);
}

// The end of a level: the game state turns every dude sad or cheering, and
// each one starts its animation at its own frame.
static void startOutOfStep()
{
    if (!gWorld)
        return;
    for (Dude* dude : gWorld->dudes)
        dude->stateSteps = VuRnd(0, OUT_OF_STEP_FRAMES);
}

void Dude::failed()
{
    startOutOfStep();
}

void Dude::cleared()
{
    startOutOfStep();
}
