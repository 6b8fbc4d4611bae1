/*
 * Follows a thrown rock from spawn to crash and beyond. Each update() places its body on a path
 * whose progress depends on elapsed time alone, until the 95th ends the flight: the body gets its
 * collision layer, and the shake, the sound and the nearby dudes react. The tests share gWorld,
 * which holds the rocks and bodies, the global shake values and the audio channels. Body changes
 * asked for between holdPhysicsChanges() and applyPhysicsChanges() wait in a queue, which the last
 * test exercises.
 */
#include "game/fluid/Rock.h"

#include "audio/VuAudioChannel.h"
#include "game/fluid/ActorTestSupport.h"
#include "game/fluid/Dude.h"
#include "game/threads/PhysicsQueue.h"
#include "game/world/World.h"
#include "support/PlayArea.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

namespace
{
class RockTest : public actortest::Scene
{
protected:
    void SetUp() override
    {
        actortest::Scene::SetUp();
        // A fatal failure in the base SetUp() returns from that function only, so it has to be
        // asked for here before its results are used.
        if (HasFatalFailure())
            return;
        Rock::sInit();
        mShakeTimer = gShakeTimer;
        mShakeAmount = gShakeAmount;
        gShakeTimer = 0.0f;
        gShakeAmount = 0.0f;
    }

    void TearDown() override
    {
        gShakeTimer = mShakeTimer;
        gShakeAmount = mShakeAmount;
        actortest::Scene::TearDown();
    }

    Rock* spawn(VuVec2 const& from, VuVec2 const& to, int layer, bool dynamic)
    {
        Rock* rock = gWorld->createRock();
        rock->init(from, to, layer, dynamic);
        return rock;
    }

    // Updates until the rock lands; the number of updates it took.
    static int flyToCrash(Rock* rock)
    {
        int n = 0;
        // The cap ends the loop for a rock that never lands; the result of 200 then fails a check
        // against 95.
        while (!rock->landed && n < 200)
        {
            rock->update();
            n++;
        }
        return n;
    }

    static VuVec2 where(Rock const* rock)
    {
        b2Vec2 p = rock->body->physBody->GetPosition();
        return VuVec2(p.x, p.y);
    }

    // Reads the first fixture only: 0 in flight, the layer given to init() after the crash.
    static uint16_t category(Rock const* rock)
    {
        return rock->body->physBody->GetFixtureList()->GetFilterData().categoryBits;
    }

    float mShakeTimer = 0.0f;
    float mShakeAmount = 0.0f;
};
} // namespace

TEST_F(RockTest, InitMakesABurningCollisionFreeHexagon)
{
    int acquiredBefore = mSnd.audio.getAcquiredCount();
    Rock* rock = spawn(VuVec2(-0.5f, 0.8f), VuVec2(0.3f, -0.2f), 3, true);
    ASSERT_NE(rock->body, nullptr);
    Body* body = rock->body;
    EXPECT_EQ(body->rock, rock);
    EXPECT_EQ(gWorld->bodies.getCount(), 1);
    EXPECT_STREQ(body->name.getCString(), "rock");
    EXPECT_EQ(body->outline.getCount(), 6);
    EXPECT_NEAR(body->outline[0].x, 0.04f, 1e-6f);
    EXPECT_STREQ(body->properties.getString("pos").getCString(), "-0.5 0.8");
    EXPECT_STREQ(body->properties.getString("z").getCString(), "-0.02");
    EXPECT_STREQ(body->properties.getString("density").getCString(), "3.0");
    EXPECT_STREQ(body->properties.getString("restitution").getCString(), "0.1");
    EXPECT_STREQ(body->properties.getString("material").getCString(), "Stone");
    EXPECT_STREQ(body->material->name.getCString(), "Stone");
    EXPECT_EQ(body->physBody->GetType(), b2_dynamicBody);
    // With no category bit the fixture matches no Box2D mask, so the flying rock touches nothing.
    // The layer 3 passed in waits for the crash.
    EXPECT_EQ(category(rock), 0);
    EXPECT_FALSE(body->fluidCollide);

    // Four flames on the rock, travelling with it.
    ASSERT_EQ(mFire->pointCount, 4);
    VuVec2 const offsets[4] = { VuVec2(-0.048f, 0.0f), VuVec2(0.048f, 0.0f), VuVec2(0.0f, -0.048f),
                                VuVec2(0.0f, 0.048f) };
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(mFire->points[i].body, body) << i;
        VuVec2 w = Fire::getWorldPos(mFire->points[i]);
        EXPECT_NEAR(w.x, -0.5f + offsets[i].x, 1e-5f) << i;
        EXPECT_NEAR(w.y, 0.8f + offsets[i].y, 1e-5f) << i;
    }

    // The falling sound holds a channel; the fire knows the rock still flies.
    ASSERT_NE(rock->fallChannel, nullptr);
    EXPECT_TRUE(rock->fallChannel->isPlaying());
    EXPECT_FALSE(rock->fallChannel->isLooping());
    EXPECT_EQ(mSnd.audio.getAcquiredCount(), acquiredBefore + 1);
    ASSERT_NE(Fire::sRockFlying, nullptr);
    EXPECT_TRUE(Fire::sRockFlying(rock));
}

TEST_F(RockTest, FliesTheAcceleratingPathAndCrashesOnThe95thUpdate)
{
    int acquiredBefore = mSnd.audio.getAcquiredCount();
    VuVec2 from(-0.5f, 0.8f), to(0.3f, -0.2f);
    Rock* rock = spawn(from, to, 3, true);
    for (int n = 1; n <= 94; n++)
    {
        rock->update();
        // Update n places the rock by the time before it, then adds 0.016, so the first leaves it
        // at the start. A time of 1.5 is one whole path. Update 94 has t = 93 * 0.016 / 1.5 =
        // 0.992 and still flies; update 95 has 1.504 / 1.5 = 1.0027 and crashes, leaving time at
        // 95 * 0.016 = 1.52.
        float t = 0.016f * float(n - 1) * 0.6666667f;
        VuVec2 expected = from + (to - from) * (t * t);
        ASSERT_FALSE(rock->landed) << n;
        ASSERT_NEAR(where(rock).x, expected.x, 1e-4f) << n;
        ASSERT_NEAR(where(rock).y, expected.y, 1e-4f) << n;
        ASSERT_FLOAT_EQ(rock->body->physBody->GetLinearVelocity().Length(), 0.0f) << n;
    }
    EXPECT_EQ(gShakeTimer, 0.0f);
    EXPECT_NE(rock->fallChannel, nullptr);

    rock->update();
    EXPECT_TRUE(rock->landed);
    EXPECT_NEAR(rock->time, 1.52f, 1e-4f);
    EXPECT_FALSE(Fire::sRockFlying(rock));
    // Crash: sound, shake, the final layer and the fall channel given back.
    EXPECT_FLOAT_EQ(gShakeAmount, 1.3f);
    EXPECT_FLOAT_EQ(gShakeTimer, 0.8f);
    EXPECT_GE(playingChannels(), 1);
    EXPECT_EQ(rock->fallChannel, nullptr);
    EXPECT_EQ(mSnd.audio.getAcquiredCount(), acquiredBefore);
    EXPECT_EQ(category(rock), 3);
    EXPECT_TRUE(rock->body->fluidCollide);
    EXPECT_NEAR(where(rock).x, to.x, 1e-6f);
    EXPECT_NEAR(where(rock).y, to.y, 1e-6f);

    // A dynamic rock leaves with the speed of its last step.
    float t94 = 0.016f * 93.0f * 0.6666667f;
    float t95 = 0.016f * 94.0f * 0.6666667f;
    // The share of the path covered by the last step, with t95 left above 1: 1.00534 - 0.98406 =
    // 0.02128. Times 41.666668, which is 1 / 0.024, and the path (0.8, -1), that gives a velocity
    // of about (0.709, -0.887).
    float df = t95 * t95 - t94 * t94;
    b2Vec2 v = rock->body->physBody->GetLinearVelocity();
    EXPECT_NEAR(v.x, (to.x - from.x) * df * 41.666668f, 1e-3f);
    EXPECT_NEAR(v.y, (to.y - from.y) * df * 41.666668f, 1e-3f);
    EXPECT_TRUE(rock->body->physBody->IsAwake());

    // Later updates leave it to the physics world.
    float timeAfter = rock->time;
    rock->body->physBody->SetTransform(b2Vec2(2.0f, 2.0f), 0.0f);
    rock->update();
    EXPECT_FLOAT_EQ(where(rock).x, 2.0f);
    EXPECT_FLOAT_EQ(rock->time, timeAfter);
}

TEST_F(RockTest, StaticRockStaysExactlyWhereItCrashed)
{
    VuVec2 to(0.3f, -0.2f);
    Rock* rock = spawn(VuVec2(-0.5f, 0.8f), to, 5, false);
    EXPECT_EQ(rock->body->physBody->GetType(), b2_staticBody);
    EXPECT_EQ(flyToCrash(rock), 95);
    for (int i = 0; i < 30; i++)
    {
        gPhysWorld->Step(0.024f, 8, 3);
        rock->body->tick();
    }
    EXPECT_EQ(where(rock).x, to.x);
    EXPECT_EQ(where(rock).y, to.y);
    EXPECT_EQ(category(rock), 5);
    // Its water planes are made at the crash point, not at the start.
    Convex const& convex = rock->body->convexes[0];
    for (int i = 0; i < convex.count; i++)
    {
        // A plane's offset is its normal dotted with any point on it, so a vertex moved to the
        // crash point must give it back. Planes kept from the start would be off by the normal
        // dotted with the path.
        VuVec2 w = to + convex.vertices[i];
        EXPECT_NEAR(convex.worldOffsets[i], convex.worldNormals[i].dot(w), 1e-5f) << i;
    }
}

TEST_F(RockTest, RockSpawnedWhereItLandsCrashesInPlaceAtRest)
{
    VuVec2 p(0.2f, 0.1f);
    Rock* rock = spawn(p, p, 3, true);
    // The flight lasts as long as ever, since time and not distance ends it; a path of length zero
    // gives a launch velocity of zero.
    EXPECT_EQ(flyToCrash(rock), 95);
    EXPECT_NEAR(where(rock).x, p.x, 1e-6f);
    EXPECT_NEAR(where(rock).y, p.y, 1e-6f);
    EXPECT_FLOAT_EQ(rock->body->physBody->GetLinearVelocity().Length(), 0.0f);
}

TEST_F(RockTest, DestroyedInFlightItGivesBackItsChannelAndBody)
{
    int acquiredBefore = mSnd.audio.getAcquiredCount();
    Rock* rock = spawn(VuVec2(0.0f, 0.8f), VuVec2(0.0f, -0.5f), 3, true);
    for (int i = 0; i < 10; i++)
        rock->update();
    ASSERT_NE(rock->fallChannel, nullptr);
    gWorld->destroyRock(rock);
    EXPECT_EQ(gWorld->rocks.getCount(), 0);
    EXPECT_EQ(gWorld->bodies.getCount(), 0);
    EXPECT_EQ(mSnd.audio.getAcquiredCount(), acquiredBefore);

    // Clearing the level does the same for every rock.
    spawn(VuVec2(0.0f, 0.8f), VuVec2(0.0f, -0.5f), 3, true);
    spawn(VuVec2(0.5f, 0.8f), VuVec2(0.5f, -0.5f), 3, false);
    gWorld->clear();
    EXPECT_EQ(gWorld->bodies.getCount(), 0);
    EXPECT_EQ(mSnd.audio.getAcquiredCount(), acquiredBefore);
}

TEST_F(RockTest, WithoutAFreeChannelTheFlightIsSilent)
{
    VuArray<VuAudioChannel*> taken;
    // Drains the pool until acquireChannel() returns null, so the rock's own request has to fail.
    while (VuAudioChannel* c = mSnd.audio.acquireChannel())
        taken.add(c);
    Rock* rock = spawn(VuVec2(0.0f, 0.8f), VuVec2(0.0f, -0.5f), 3, true);
    EXPECT_EQ(rock->fallChannel, nullptr);
    EXPECT_EQ(flyToCrash(rock), 95);
    EXPECT_TRUE(rock->landed);
    for (VuAudioChannel* c : taken)
        mSnd.audio.releaseChannel(c);
}

TEST_F(RockTest, ABodyDestroyedUnderTheRockStopsItsFlight)
{
    int acquiredBefore = mSnd.audio.getAcquiredCount();
    Rock* rock = spawn(VuVec2(0.0f, 0.8f), VuVec2(0.0f, -0.5f), 3, true);
    gametest::LogCapture log;
    // The next update() has no body left to place: it must end the flight and give back the
    // channel, and destroyRock() must cope with a null body.
    gWorld->destroyBody(rock->body);
    rock->update();
    EXPECT_TRUE(rock->landed);
    EXPECT_EQ(rock->body, nullptr);
    EXPECT_EQ(mSnd.audio.getAcquiredCount(), acquiredBefore);
    EXPECT_NE(log.all().find("Rock lost its body before landing"), std::string::npos);
    gWorld->destroyRock(rock);
    EXPECT_EQ(gWorld->rocks.getCount(), 0);
}

TEST_F(RockTest, ItsFlamesRideAlongAndOutlastTheWorldBoxOnlyWhileItFlies)
{
    support::setPlayArea(-1.3f, 1.3f, -1.0f, 1.0f);

    // Thrown in from above the play area; it lands above it too.
    VuVec2 from(0.0f, 1.6f), to(0.5f, 1.2f);
    Rock* rock = spawn(from, to, 3, false);
    for (int n = 0; n < 60; n++)
    {
        rock->update();
        rock->body->tick();
        mFire->update();
    }
    ASSERT_FALSE(rock->landed);
    // After 60 updates t is 59 * 0.016 / 1.5 = 0.629 and y is 1.6 - 0.4 * 0.396 = 1.44, above the
    // area's top of 1.0, so only the flight keeps the flames alive. At the landing height of 1.2
    // one fire update puts them out.
    VuVec2 p = where(rock);
    for (int i = 0; i < 4; i++)
    {
        EXPECT_GT(mFire->points[i].intensity, 0.0f) << i;
        VuVec2 w = Fire::getWorldPos(mFire->points[i]);
        EXPECT_NEAR((w - p).length(), 0.048f, 1e-4f) << i;
    }

    flyToCrash(rock);
    rock->body->tick();
    mFire->update();
    for (int i = 0; i < 4; i++)
        EXPECT_FLOAT_EQ(mFire->points[i].intensity, 0.0f) << i;
}

TEST_F(RockTest, TheCrashWorriesTheDudesNearby)
{
    makeBox(-2.0f, -0.6f, 2.0f, -0.4f);
    Dude* near = gWorld->createDude();
    // The crash comes at (0, -0.3): this dude is about 0.5 away and must worry, the other about
    // 1.5 away and must not.
    near->setInitialPos(VuVec2(0.5f, -0.36f));
    Dude* far = gWorld->createDude();
    far->setInitialPos(VuVec2(1.5f, -0.36f));
    Rock* rock = spawn(VuVec2(-1.0f, 1.0f), VuVec2(0.0f, -0.3f), 3, true);
    for (int i = 0; i < 94; i++)
        rock->update();
    EXPECT_EQ(near->state, Dude::DUDE_IDLE);
    rock->update();
    ASSERT_TRUE(rock->landed);
    EXPECT_EQ(near->state, Dude::DUDE_WORRY);
    // Neither dude is updated here, so the timer still holds the full value the crash gave it.
    EXPECT_FLOAT_EQ(near->stateTimer, 2.0f);
    EXPECT_EQ(far->state, Dude::DUDE_IDLE);
}

TEST_F(RockTest, DuringTheWatersStepItsBodyChangesWaitForTheEnd)
{
    VuVec2 from(-0.5f, 0.8f), to(0.3f, -0.2f);
    holdPhysicsChanges(); // as the hand-off does from the start signal on
    Rock* rock = spawn(from, to, 3, true);
    // Creating the body is itself a queued change, so a rock can exist for a while without one.
    EXPECT_EQ(rock->body, nullptr);
    applyPhysicsChanges(); // after the step-done wait
    ASSERT_NE(rock->body, nullptr);

    rock->update(); // fraction 0: the start point
    rock->update();
    holdPhysicsChanges();
    VuVec2 before = where(rock);
    rock->update();
    EXPECT_EQ(where(rock).x, before.x);
    EXPECT_EQ(getPendingPhysicsChanges(), 1);
    applyPhysicsChanges();
    EXPECT_NE(where(rock).x, before.x);

    // The crash asked for mid-step keeps the speed of the last flight step.
    while (rock->time < 1.5f)
        rock->update();
    // Time is now 94 * 0.016 = 1.504, so the next update is the crash; landed turns true at once
    // while the body waits for the queue.
    holdPhysicsChanges();
    rock->update();
    EXPECT_TRUE(rock->landed);
    applyPhysicsChanges();
    EXPECT_NEAR(where(rock).x, to.x, 1e-6f);
    EXPECT_GT(rock->body->physBody->GetLinearVelocity().Length(), 0.0f);

    // A rock destroyed with a change still queued drops it.
    Rock* other = spawn(from, to, 3, true);
    holdPhysicsChanges();
    other->update();
    // The queued move is meant for a body about to go, so it must leave the queue with the rock;
    // the final apply then finds nothing to do.
    gWorld->destroyRock(other);
    EXPECT_EQ(getPendingPhysicsChanges(), 0);
    applyPhysicsChanges();
}
