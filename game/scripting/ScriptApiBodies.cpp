#include "game/scripting/ScriptApi.h"

#include "base/VuMath.h"
#include "game/Globals.h"
#include "game/fluid/Fire.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Rock.h"
#include "game/scripting/ScriptBodySnapshot.h"
#include "game/scripting/Scripting.h"
#include "game/threads/PhysicsQueue.h"
#include "game/world/Body.h"
#include "game/world/World.h"
#include "script/VuScriptArgs.h"
#include "script/VuScriptRet.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_fixture.h>

#include <cfloat>
#include <cmath>

// Every body change below runs through the physics queue: while the water's
// step runs it waits for the step's end, in the order asked, with or without
// a simulation thread, so the result never depends on the worker count.
// Reads give the state of the step's start.

namespace
{
// The float just below 31.25: a difference times this is the velocity that
// closes it in 0.032 s.
const float kMoveFactor = 31.249998f;

// A body a script may use: found by name and built into the physics world.
// The search goes through the level's bodies, a unit each. A name longer
// than any a level holds finds none without being copied.
Body* findScriptBody(VuScript* script, VuScriptArgs const& args, int i)
{
    VuString name;
    if (!gWorld || !args.asName(i, ScriptQuota::MAX_NAME, name, true) ||
        !script->spend(double(gWorld->bodies.getCount())))
        return nullptr;
    Body* body = gWorld->findBody(name);
    return body && body->physBody ? body : nullptr;
}

// b2Distance of two pieces takes about this many units.
const double DISTANCE_COST = 50.0;
// A pose, a layer, a type and the water planes cost about this much per
// piece of the body to apply: its broad phase, filter or planes.
const double PIECE_COST = 20.0;

int fixtureCount(b2Body const* b)
{
    int n = 0;
    for (b2Fixture const* f = b->GetFixtureList(); f; f = f->GetNext())
        n++;
    return n;
}

void applyPlanes(void* object, float const*);

// Asks for a change of the body on the script's behalf. The change may run
// after the water's step, outside the entry and its fence, so it is paid
// for as it is asked: perPiece units for each piece of the body it works
// through, on top of the call's own cost. Past the queue's bound it is
// refused, the first time with a line. The physics step's work on a body
// the change moves is the script's for a while (ScriptStepWork); the water
// planes of a static body the script reads the pose of are no change.
void askChange(VuScript* script, PhysicsChangeFn fn, Body* body, double perPiece, float a0 = 0.0f, float a1 = 0.0f,
               float a2 = 0.0f, float a3 = 0.0f)
{
    if (perPiece > 0.0 && !script->spend(perPiece * fixtureCount(body->physBody)))
        return;
    Scripting* host = static_cast<Scripting*>(script);
    if (!requestScriptPhysicsChange(fn, body, a0, a1, a2, a3))
        scriptRefuse(host, ScriptQuota::BODY_CHANGES, "body change");
    else if (fn != applyPlanes)
        host->stepWork.mark(body->physBody);
}

float angleOf(b2Body const* b)
{
    b2Rot const& q = b->GetTransform().q;
    return atan2f(q.s, q.c);
}

bool isStatic(b2Body const* b)
{
    return b->GetType() == b2_staticBody;
}

// The changes, as the queue applies them. The body may have lost its
// physics body since it was asked for.

void turnToward(b2Body* b, float angle, float strength)
{
    if (isStatic(b))
        return;
    float w = fmodf(angle - angleOf(b), VU_TWO_PI) * kMoveFactor * strength;
    if (std::isfinite(w))
        b->SetAngularVelocity(w);
}

void applyMove(void* object, float const* a)
{
    b2Body* b = static_cast<Body*>(object)->physBody;
    if (!b || isStatic(b))
        return;
    b2Vec2 p = b->GetPosition();
    b2Vec2 v((a[0] - p.x) * a[3] * kMoveFactor, (a[1] - p.y) * a[3] * kMoveFactor);
    if (std::isfinite(v.x) && std::isfinite(v.y))
        b->SetLinearVelocity(v);
    turnToward(b, a[2], a[3]);
}

void applyRotate(void* object, float const* a)
{
    b2Body* b = static_cast<Body*>(object)->physBody;
    if (b)
        turnToward(b, a[0], a[1]);
}

void applyPose(void* object, float const* a)
{
    Body* body = static_cast<Body*>(object);
    b2Body* b = body->physBody;
    if (!b)
        return;
    b->SetTransform(b2Vec2(a[0], a[1]), a[2]);
    if (!isStatic(b))
    {
        // Zero velocities do not wake the body.
        b->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        b->SetAngularVelocity(0.0f);
    }
    // The water planes are built from the body's own pose.
    body->pos = VuVec2(a[0], a[1]);
    body->angle = a[2];
    body->transformConvexes();
}

void applyPlanes(void* object, float const*)
{
    static_cast<Body*>(object)->transformConvexes();
}

void applyLinearVelocity(void* object, float const* a)
{
    if (b2Body* b = static_cast<Body*>(object)->physBody)
        b->SetLinearVelocity(b2Vec2(a[0], a[1]));
}

void applyAngularVelocity(void* object, float const* a)
{
    if (b2Body* b = static_cast<Body*>(object)->physBody)
        b->SetAngularVelocity(a[0]);
}

// The layer reaches the fixtures and the water test, never the body's
// settings: a restart rebuilds the body as the level file has it, and a
// level save writes the file's value.
void applyLayer(void* object, float const* a)
{
    Body* body = static_cast<Body*>(object);
    VuString stored = body->properties.getString("layer");
    body->properties.setString("layer", VuString() + int(a[0]));
    body->updateLayer();
    body->properties.setString("layer", stored);
}

void applyDynamic(void* object, float const* a)
{
    if (b2Body* b = static_cast<Body*>(object)->physBody)
        b->SetType(a[0] != 0.0f ? b2_dynamicBody : b2_staticBody);
}

float shapeDistance(b2Shape const* a, b2Transform const& ta, b2Shape const* b, b2Transform const& tb)
{
    b2DistanceInput input;
    input.proxyA.Set(a, 0);
    input.proxyB.Set(b, 0);
    input.transformA = ta;
    input.transformB = tb;
    input.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    return output.distance;
}
} // namespace

SCRIPT_NATIVE(scriptMoveBody)
{
    Body* body = findScriptBody(script, args, 0);
    if (!body || !scriptArgsFinite(args, 1, 4))
        return;
    float strength = scriptArgOr(args, 4, 1.0f);
    askChange(script, applyMove, body, 0.0, args.asFloat(1), args.asFloat(2), args.asFloat(3), strength);
}

SCRIPT_NATIVE(scriptRotateBody)
{
    Body* body = findScriptBody(script, args, 0);
    if (!body || !scriptArgsFinite(args, 1, 2))
        return;
    askChange(script, applyRotate, body, 0.0, args.asFloat(1), scriptArgOr(args, 2, 1.0f));
}

SCRIPT_NATIVE(scriptSetPose)
{
    Body* body = findScriptBody(script, args, 0);
    if (!body || !scriptArgsFinite(args, 1, 3))
        return;
    askChange(script, applyPose, body, PIECE_COST, args.asFloat(1), args.asFloat(2), args.asFloat(3));
}

SCRIPT_NATIVE(scriptGetPose)
{
    Body* body = findScriptBody(script, args, 0);
    if (!body)
        return;
    // The simulation thread never writes a body's transform.
    b2Vec2 p = body->physBody->GetPosition();
    ret.addFloat(p.x);
    ret.addFloat(p.y);
    ret.addFloat(angleOf(body->physBody));
    // A static body moved by the script takes its water planes along.
    if (body->properties.getString("dynamic").toInt() == 0)
        askChange(script, applyPlanes, body, PIECE_COST);
}

SCRIPT_NATIVE(scriptSetLinearVelocity)
{
    Body* body = findScriptBody(script, args, 0);
    if (body && scriptArgsFinite(args, 1, 2))
        askChange(script, applyLinearVelocity, body, 0.0, args.asFloat(1), args.asFloat(2));
}

SCRIPT_NATIVE(scriptGetLinearVelocity)
{
    b2Vec2 v;
    float w;
    if (!getBodyVelocity(findScriptBody(script, args, 0), v, w))
        return;
    ret.addFloat(v.x);
    ret.addFloat(v.y);
}

SCRIPT_NATIVE(scriptSetAngularVelocity)
{
    Body* body = findScriptBody(script, args, 0);
    if (body && scriptArgsFinite(args, 1, 1))
        askChange(script, applyAngularVelocity, body, 0.0, args.asFloat(1));
}

SCRIPT_NATIVE(scriptGetAngularVelocity)
{
    b2Vec2 v;
    float w;
    if (getBodyVelocity(findScriptBody(script, args, 0), v, w))
        ret.addFloat(w);
}

SCRIPT_NATIVE(scriptSetLayer)
{
    Body* body = findScriptBody(script, args, 0);
    if (body)
        askChange(script, applyLayer, body, PIECE_COST, float(args.asInt(1)));
}

SCRIPT_NATIVE(scriptSetDynamic)
{
    Body* body = findScriptBody(script, args, 0);
    if (body)
        askChange(script, applyDynamic, body, PIECE_COST, args.asBool(1) ? 1.0f : 0.0f);
}

SCRIPT_NATIVE(scriptInFlames)
{
    VuVec2 p(args.asFloat(0), args.asFloat(1));
    ret.addBool(gFire && gFire->inFlames(p, args.asFloat(2)));
}

SCRIPT_NATIVE(scriptInFluid)
{
    VuVec2 p(args.asFloat(0), args.asFloat(1));
    ret.addBool(gFluid && gFluid->inFluid(p, args.asFloat(2), nullptr, nullptr));
}

SCRIPT_NATIVE(scriptSpawnFire)
{
    if (gFire && scriptArgsFinite(args, 0, 2))
        gFire->spawn(VuVec2(args.asFloat(0), args.asFloat(1)));
}

SCRIPT_NATIVE(scriptGetDistanceBetweenBodies)
{
    Body* a = findScriptBody(script, args, 0);
    Body* b = findScriptBody(script, args, 1);
    if (!a || !b)
    {
        ret.addFloat(0.0f);
        return;
    }
    if (!script->spend(DISTANCE_COST * fixtureCount(a->physBody) * fixtureCount(b->physBody)))
    {
        ret.addFloat(0.0f);
        return;
    }
    float best = FLT_MAX;
    b2Transform const& ta = a->physBody->GetTransform();
    b2Transform const& tb = b->physBody->GetTransform();
    for (b2Fixture const* fa = a->physBody->GetFixtureList(); fa; fa = fa->GetNext())
    {
        for (b2Fixture const* fb = b->physBody->GetFixtureList(); fb; fb = fb->GetNext())
        {
            float d = shapeDistance(fa->GetShape(), ta, fb->GetShape(), tb);
            best = d < best ? d : best;
        }
    }
    ret.addFloat(best);
}

SCRIPT_NATIVE(scriptGetDistanceToPoint)
{
    Body* body = findScriptBody(script, args, 0);
    if (!body)
    {
        ret.addFloat(0.0f);
        return;
    }
    if (!script->spend(DISTANCE_COST * fixtureCount(body->physBody)))
    {
        ret.addFloat(0.0f);
        return;
    }
    VuVec2 d = VuVec2(args.asFloat(1), args.asFloat(2)) - body->pos;
    float c = cosf(-body->angle);
    float s = sinf(-body->angle);
    b2CircleShape point;
    point.m_p.Set(c * d.x - s * d.y, s * d.x + c * d.y);
    point.m_radius = 0.0f;
    b2Transform identity;
    identity.SetIdentity();
    float best = FLT_MAX;
    for (b2Fixture* f = body->physBody->GetFixtureList(); f; f = f->GetNext())
    {
        if (f->GetUserData().pointer == 0)
            continue;
        float distance = shapeDistance(f->GetShape(), identity, &point, identity);
        distance = distance > 0.0f ? distance : 0.0f;
        best = distance < best ? distance : best;
    }
    ret.addFloat(best);
}

SCRIPT_NATIVE(scriptSpawnRock)
{
    if (!gWorld || !scriptArgsFinite(args, 0, 4))
        return;
    // Rocks stay until the level restarts: the quota is of rocks alive.
    Scripting* host = static_cast<Scripting*>(script);
    if (gWorld->rocks.getCount() >= ScriptQuota::MAX_ROCKS)
    {
        scriptRefuse(host, ScriptQuota::ROCKS, "rock");
        return;
    }
    Rock* rock = gWorld->createRock();
    if (rock)
        rock->init(VuVec2(args.asFloat(0), args.asFloat(1)), VuVec2(args.asFloat(2), args.asFloat(3)), args.asInt(4),
                   args.asBool(5));
}
