#include "game/world/Joint.h"

#include "audio/VuAudio.h"
#include "audio/VuAudioChannel.h"
#include "game/GameLog.h"
#include "game/GameState.h"
#include "game/Globals.h"
#include "game/resources/Snd.h"
#include "game/world/Body.h"
#include "game/world/World.h"

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>

#include <cmath>

VuAudioBuffer* Joint::sSnd = nullptr;

void Joint::sInit()
{
    if (!gSnd)
    {
        gameLog("No sound manager, joints are silent");
        return;
    }
    sSnd = loadSound(getPath("data/snd/joint.ogg"));
}

Joint::Joint() : body0(nullptr), point0(0.0f, 0.0f), body1(nullptr), point1(0.0f, 0.0f), channel(nullptr) {}

Joint::~Joint()
{
    disconnect();
}

void Joint::initRevolute(Body* b0, Body* b1, VuVec2 const& p0, VuVec2 const& p1)
{
    disconnect();
    body0 = b0;
    body1 = b1;
    point0 = p0;
    point1 = p1;
    connect();
}

static b2Body* physicsEnd(Body* body)
{
    return body ? body->physBody : gStaticPhysBody;
}

static bool movingEnd(Body* body)
{
    return body && body->dynamic != 0;
}

void Joint::connect()
{
    b2Body* a = physicsEnd(body0);
    b2Body* b = physicsEnd(body1);
    if (!gPhysWorld || !a || !b || a == b)
    {
        // A body that never got a physics body (or a joint of a body to
        // itself) cannot be hinged; the rest of the level goes on.
        gameLog("Joint without two physics bodies, not connected");
    }
    else
    {
        b2RevoluteJointDef def;
        def.bodyA = a;
        def.bodyB = b;
        def.localAnchorA.Set(point0.x, point0.y);
        def.localAnchorB.Set(point1.x, point1.y);
        def.referenceAngle = 0.0f;
        def.enableLimit = false;
        def.lowerAngle = 0.0f;
        def.upperAngle = 0.0f;
        def.enableMotor = false;
        def.motorSpeed = 0.0f;
        def.maxMotorTorque = 0.0f;
        def.collideConnected = false;
        def.userData.pointer = reinterpret_cast<uintptr_t>(this);
        gPhysWorld->CreateJoint(&def);
    }

    // Only a hinge with one moving end creaks: two moving ends would swing
    // as one and two resting ends never turn.
    if (channel || movingEnd(body0) == movingEnd(body1) || !gSnd)
        return;
    channel = startSilentLoop(sSnd);
}

void Joint::disconnect()
{
    stopChannel(channel);
    channel = nullptr;
}

static bool dynamicNow(Body* body)
{
    return body && body->physBody && body->physBody->GetType() == b2_dynamicBody;
}

static float spin(Body* body)
{
    return body && body->physBody ? body->physBody->GetAngularVelocity() : 0.0f;
}

void Joint::update()
{
    if (!channel)
        return;
    // Both ends swinging (a script made the resting end move, or a
    // grab-only body is held): the creak is dropped until the next connect.
    if (dynamicNow(body0) && dynamicNow(body1))
    {
        disconnect();
        return;
    }
    float w = fabsf(spin(body1) - spin(body0));
    float pitch = 0.8f;
    if (w >= 1.0f)
        pitch = 1.2f;
    else if (w > 0.0f)
        pitch = 0.8f + 0.4f * w;
    float volume = 0.0f;
    if (gState == STATE_PLAY && w > 0.0f)
        volume = w < 1.0f ? 0.7f * w : 0.7f;
    channel->setPitch(pitch);
    channel->setVolume(volume);
}

Joint* World::createJoint()
{
    return adopt(joints);
}

void World::destroyJointsOf(Body* body)
{
    for (int i = 0; i < joints.getCount();)
    {
        if (joints[i]->body0 == body || joints[i]->body1 == body)
            destroyJoint(joints[i]);
        else
            i++;
    }
}

void World::destroyJoint(Joint* joint)
{
    discard(joints, joint);
}
