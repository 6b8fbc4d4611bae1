/*
 * Checks how dudes stand, walk, jump, react and draw by building small Box2D scenes, calling
 * update() or an event by hand, and reading the dude's fields afterwards. The fixture installs the
 * globals that Dude code reads (the world, the fire, the game state) and takes them down in the
 * reverse sense, so each test starts from the same scene. The drawing fixture builds on it with
 * shared resources, a renderer and painted sheets whose colours tell which part of which cell
 * landed on a pixel. Sound tests bring their own sound manager and must drop the class's buffers
 * and gSnd before that local object goes away.
 */
#include "game/fluid/Dude.h"

#include "audio/VuAudioChannel.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/Progression.h"
#include "game/fluid/Fire.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Smoke.h"
#include "game/resources/Snd.h"
#include "game/world/BodyTestSupport.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "support/ClassSounds.h"
#include "support/PlaceParticle.h"
#include "support/PlayArea.h"
#include "support/RenderScene.h"
#include "support/SharedResources.h"
#include "support/SoundScene.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Every voice family, for clearing and for looking a buffer up.
struct Family
{
    // Points at Dude's own static array, not at a copy, so a Family made before or after loading
    // shows the buffers as they are at the moment of reading.
    VuAudioBuffer** buffers;
    int count;
    char const* name;
};

// The order is part of the contract: the voice test picks families by index, 2 for scream, 3 for
// worry, 4 for yeay and 5 for idle.
std::vector<Family> families()
{
    return { { Dude::sJump, Dude::JUMP_SOUNDS, "jump" },       { Dude::sLand, Dude::LAND_SOUNDS, "land" },
             { Dude::sScream, Dude::SCREAM_SOUNDS, "scream" }, { Dude::sWorry, Dude::WORRY_SOUNDS, "worry" },
             { Dude::sYeay, Dude::YEAY_SOUNDS, "yeay" },       { Dude::sIdle, Dude::IDLE_SOUNDS, "idle" },
             { Dude::sSpit, Dude::SPIT_SOUNDS, "spit" },       { Dude::sPoint, Dude::POINT_SOUNDS, "point" } };
}

// How many channels of the sound manager play a voice of the family.
int playing(Snd& snd, VuAudioBuffer* const* buffers, int count)
{
    // Each comparison adds 0 or 1. A channel counts only when it holds one of the family's buffers
    // and is playing at that moment, so the result is a snapshot and tests compare it before and
    // after an event.
    int n = 0;
    for (int c = 0; c < snd.audio.getPoolCount(); c++)
    {
        VuAudioChannel* ch = snd.audio.getPoolChannel(c);
        for (int i = 0; i < count; i++)
            n += ch->getBuffer() == buffers[i] && ch->isPlaying();
    }
    return n;
}

// A standing dude's position is its centre, 0.04 above the surface along the normal. Ground at
// -0.5 therefore gives -0.46, and a ledge whose top is at -0.3 gives the -0.26 expected in several
// tests.
const float GROUND_TOP = -0.5f;
const float STAND_Y = GROUND_TOP + 0.04f;

// A Box2D scene with gWorld, a fire with no points and the play-area bounds
// of the game; the state is playing.
class DudeTest : public bodytest::Scene
{
protected:
    // The base scene comes first because the rest builds on its world. Class sounds are forgotten
    // so that no buffer from an earlier test's sound manager is still referenced, and the fixed
    // seed makes the rand() sequence the same on each run.
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        Scene::SetUp();
        support::setGamePlayArea();
        gState = STATE_PLAY;
        gFluid = nullptr;
        gWaterSmoke = nullptr;
        support::forgetClassSounds();
        gFire = new (VU_MEM_DEFAULT) Fire;
        srand(11);
    }

    // The fire belongs to the fixture and is deleted here. The fluid and smoke pointers are only
    // cleared, because the one test that sets them creates and deletes those objects itself.
    void TearDown() override
    {
        VU_DELETE(gFire);
        support::forgetClassSounds();
        gFire = nullptr;
        gFluid = nullptr;
        gWaterSmoke = nullptr;
        Scene::TearDown();
    }

    // Static ground from x0 to x1 whose top is at GROUND_TOP.
    Body* ground(float x0 = -1.3f, float x1 = 1.3f)
    {
        return makeBox(x0, GROUND_TOP - 0.1f, x1, GROUND_TOP);
    }

    // The world owns the dude, so tests never delete it. setInitialPos() looks for ground below
    // the given point, which means y is a starting height and not necessarily where the dude ends
    // up.
    Dude* dudeAt(float x, float y = STAND_Y)
    {
        Dude* d = gWorld->createDude();
        d->setInitialPos(VuVec2(x, y));
        return d;
    }

    // Appends at pointCount and never replaces, so flames add up within a test. A test that runs
    // several cases in one scene sets pointCount back to 0 before placing the next flame.
    void flame(VuVec2 const& p)
    {
        FirePoint& f = gFire->points[gFire->pointCount++];
        f.pos = p;
        f.normal = VuVec2(0.0f, 1.0f);
        f.intensity = 1.0f;
        f.body = nullptr;
    }

    // Where a jump ends, in world coordinates.
    static VuVec2 jumpTarget(Dude const* d)
    {
        // Without a target body jumpPos is already in world coordinates. With one it is in that
        // body's frame, so it is turned by the body's angle and then shifted by the body's
        // position, using the values of this moment.
        if (!d->jumpBody)
            return d->jumpPos;
        float c = cosf(d->jumpBody->angle), s = sinf(d->jumpBody->angle);
        return d->jumpBody->pos + VuVec2(c * d->jumpPos.x - s * d->jumpPos.y, s * d->jumpPos.x + c * d->jumpPos.y);
    }

    // Updates until the dude is out of the air; false when it never lands.
    static bool flyToEnd(Dude* d, int maxSteps = 400)
    {
        // The step limit turns a flight that never ends into a failed assertion instead of a hang.
        // A dude that is not jumping returns true at once, so callers assert DUDE_JUMP first.
        for (int i = 0; i < maxSteps && d->state == Dude::DUDE_JUMP; i++)
            d->update();
        return d->state != Dude::DUDE_JUMP;
    }
};
} // namespace

TEST_F(DudeTest, StandsOnTheGroundBelowItsSpawnPoint)
{
    // The spawn point is 0.8 above the ground. The position settles at STAND_Y while initialPos
    // keeps the raw 0.3 that was asked for.
    Body* g = ground();
    Dude* d = dudeAt(0.1f, 0.3f);
    EXPECT_EQ(d->body, g);
    EXPECT_NEAR(d->getWorldPos().x, 0.1f, 1e-5f);
    EXPECT_NEAR(d->getWorldPos().y, STAND_Y, 1e-5f);
    EXPECT_NEAR(d->getWorldNormal().y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(d->initialPos.y, 0.3f);
    EXPECT_EQ(d->state, Dude::DUDE_IDLE);
    EXPECT_FLOAT_EQ(d->timeSinceWet, 1000.0f);
    EXPECT_TRUE(d->facing);
}

TEST_F(DudeTest, RestartPutsADudeInTheAirBackOnItsFeet)
{
    ground();
    Dude* d = dudeAt(0.0f);
    d->jumpTo(nullptr, VuVec2(0.6f, GROUND_TOP), VuVec2(0.0f, 1.0f));
    d->update();
    // Two seconds lies inside the 1 to 3 s window in which a dude may spit. The restart has to
    // push the clock past 3, or the dude would spit from water of the previous attempt.
    d->timeSinceWet = 2.0f;
    d->setInitialPos(VuVec2(0.0f, STAND_Y));
    EXPECT_EQ(d->state, Dude::DUDE_IDLE);
    EXPECT_FLOAT_EQ(d->jumpAngle, 0.0f);
    EXPECT_EQ(d->jumpSteps, 0);
    EXPECT_NEAR(d->getWorldPos().x, 0.0f, 1e-5f);
    EXPECT_GT(d->timeSinceWet, 3.0f);
}

TEST_F(DudeTest, WithoutGroundItSitsAtTheOriginAndKeepsLookingForASpot)
{
    // No body exists yet, so the search finds nothing: the body stays null and the normal stays
    // zero. That zero normal is the mark of a dude without footing, and the first update cannot
    // jump anywhere until the ledge below is added.
    Dude* d = dudeAt(0.0f, 0.0f);
    EXPECT_EQ(d->body, nullptr);
    EXPECT_FLOAT_EQ(d->pos.x, 0.0f);
    EXPECT_FLOAT_EQ(d->pos.y, 0.0f);
    EXPECT_FLOAT_EQ(d->normal.y, 0.0f);

    d->update();
    EXPECT_NE(d->state, Dude::DUDE_JUMP); // nowhere to go yet

    Body* ledge = makeBox(-0.3f, -0.4f, 0.3f, -0.3f);
    d->update();
    ASSERT_EQ(d->state, Dude::DUDE_JUMP);
    EXPECT_EQ(d->jumpBody, ledge);
    ASSERT_TRUE(flyToEnd(d));
    EXPECT_EQ(d->body, ledge);
    EXPECT_NEAR(d->getWorldPos().y, -0.26f, 1e-4f);
}

TEST_F(DudeTest, AStepWithoutAGroundNormalOrOfNoLengthFailsQuietly)
{
    // Rays of no length are never cast: the physics library stops on them.
    makeBox(-0.3f, -0.4f, 0.3f, -0.3f);
    // The ledge covers only x from -0.3 to 0.3, so nothing lies below x = 2. With a zero normal,
    // even a step of real length has to return false. The second dude shows the contrast: on
    // ground, a step of length zero succeeds and changes nothing.
    Dude* d = dudeAt(2.0f, 0.0f); // no ground: zero normal
    ASSERT_FLOAT_EQ(d->normal.y, 0.0f);
    EXPECT_FALSE(d->move(0.001f));
    EXPECT_FALSE(d->move(0.0f));

    Dude* standing = dudeAt(0.0f, 0.0f);
    ASSERT_NEAR(standing->getWorldNormal().y, 1.0f, 1e-5f);
    EXPECT_TRUE(standing->move(0.0f));
    EXPECT_NEAR(standing->getWorldPos().x, 0.0f, 1e-6f);
}

TEST_F(DudeTest, StandingOnABodyKeepsItsPlaceInTheBodysFrame)
{
    // The box is tilted by 0.2, yet the dude's stored position and normal are in the box's own
    // frame: the top face is at 0.1 there, so the centre is at 0.14 and the normal is (0, 1)
    // whatever the tilt.
    Body* box = makeBox(-0.4f, -0.1f, 0.4f, 0.1f, { { "pos", "0.2 -0.3" }, { "rot", "0.2" } });
    Dude* d = dudeAt(0.25f, 0.2f);
    ASSERT_EQ(d->body, box);
    // Body-local: on the box's top face, normal straight up in its frame.
    EXPECT_NEAR(d->pos.y, 0.14f, 1e-4f);
    EXPECT_NEAR(d->normal.x, 0.0f, 1e-4f);
    EXPECT_NEAR(d->normal.y, 1.0f, 1e-4f);
    VuVec2 local = d->pos;

    // The body moves and turns: the dude rides along without an update.
    box->pos = VuVec2(0.5f, 0.1f);
    // The fields are written directly, with no physics step, so the new world position can only
    // come from getWorldPos() combining the stored local position with the body's current
    // transform. The local normal (0, 1) turned by 0.5 becomes (-sin 0.5, cos 0.5).
    box->angle = 0.5f;
    VuVec2 w = d->getWorldPos();
    EXPECT_NEAR(w.x, 0.5f + cosf(0.5f) * local.x - sinf(0.5f) * local.y, 1e-5f);
    EXPECT_NEAR(w.y, 0.1f + sinf(0.5f) * local.x + cosf(0.5f) * local.y, 1e-5f);
    EXPECT_NEAR(d->getWorldNormal().x, -sinf(0.5f), 1e-5f);
    EXPECT_NEAR(d->getWorldNormal().y, cosf(0.5f), 1e-5f);
}

TEST_F(DudeTest, WalkingStepsFollowTheGroundAndStopAtWallsGapsAndTheWorldsEdge)
{
    struct Case
    {
        char const* name;
        float groundX0, groundX1; // the ground under the dude
        bool wall;                // a wall 0.03 ahead
        float x;                  // where the dude stands
        float dx;
        bool moved;
        int blocked;
    };
    // Half the width of the world. The two edge cases stand 0.03 inside it on ground that runs on
    // to 2.0, so it is the world's limit that refuses the step and not a gap, and blocked stays
    // BLOCKED_NONE.
    const float edge = 4.0f / 3.0f;
    // In the gap cases the ground ends 0.02 from the dude and the step is only 0.002, so the new
    // centre would still be over ground. The step is refused all the same: a dude stops short of
    // an edge, before its centre reaches it.
    const Case cases[] = {
        { "flat right", -1.0f, 1.0f, false, 0.0f, 0.002f, true, Dude::BLOCKED_NONE },
        { "flat left", -1.0f, 1.0f, false, 0.0f, -0.002f, true, Dude::BLOCKED_NONE },
        { "wall right", -1.0f, 1.0f, true, 0.0f, 0.002f, false, Dude::BLOCKED_WALL_RIGHT },
        { "wall left", -1.0f, 1.0f, true, 0.0f, -0.002f, false, Dude::BLOCKED_WALL_LEFT },
        { "gap right", -1.0f, 0.02f, false, 0.0f, 0.002f, false, Dude::BLOCKED_EDGE_RIGHT },
        { "gap left", -0.02f, 1.0f, false, 0.0f, -0.002f, false, Dude::BLOCKED_EDGE_LEFT },
        { "world edge right", 0.0f, 2.0f, false, edge - 0.03f, 0.002f, false, Dude::BLOCKED_NONE },
        { "world edge left", -2.0f, 0.0f, false, -edge + 0.03f, -0.002f, false, Dude::BLOCKED_NONE },
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Bodies and dudes of the previous case would otherwise act as walls or ground in this
        // one. The material is added again before any new body is made.
        gWorld->clear();
        addMaterial("wood", 2.0f, 0.4f, 0.1f);
        Body* g = ground(c.groundX0, c.groundX1);
        if (c.wall)
        {
            // The sign mirrors the wall to the side the dude walks towards. For a step left the
            // products are -0.03 and -0.2, and min and max put them back in order, giving a box
            // from -0.2 to -0.03.
            float s = c.dx > 0.0f ? 1.0f : -1.0f;
            makeBox(std::min(0.03f * s, 0.2f * s), GROUND_TOP, std::max(0.03f * s, 0.2f * s), GROUND_TOP + 0.2f);
        }
        Dude* d = dudeAt(c.x);
        ASSERT_EQ(d->body, g);
        VuVec2 before = d->getWorldPos();
        EXPECT_EQ(d->move(c.dx), c.moved);
        EXPECT_EQ(d->blocked, c.blocked);
        VuVec2 after = d->getWorldPos();
        EXPECT_NEAR(after.x, c.moved ? before.x + c.dx : before.x, 1e-5f);
        EXPECT_NEAR(after.y, STAND_Y, 1e-5f);
    }
}

TEST_F(DudeTest, WalkingOntoTheNextBodyStandsOnIt)
{
    // The two bodies meet at 0.001. The step goes from -0.0005 to 0.0015, across the seam, so the
    // dude must change its body and its local position while its world position moves on by
    // exactly the step.
    Body* a = ground(-1.0f, 0.001f);
    Body* b = ground(0.001f, 1.0f);
    Dude* d = dudeAt(-0.0005f);
    ASSERT_EQ(d->body, a);
    ASSERT_TRUE(d->move(0.002f));
    EXPECT_EQ(d->body, b);
    EXPECT_NEAR(d->getWorldPos().x, 0.0015f, 1e-5f);
}

// For v = 0.02 and a height difference of 0.5, v/g is 13.33 and the root is 29.06, together 42.39,
// cut to 42. Only the size of the difference counts, so -0.5 and 0.5 give the same length; at
// equal heights the sum is simply 2v/g, 13.33 for v = 0.01.
TEST_F(DudeTest, FlightLengthFollowsTheLeavingSpeedAndTheDrop)
{
    struct Case
    {
        float v, dy;
        int steps;
    };
    // int(v/g + sqrt((v/g)^2 + 2|dy|/g)) with g = 0.0015.
    const Case cases[] = { { 0.01f, 0.0f, 13 }, { 0.02f, -0.5f, 42 }, { 0.02f, 0.5f, 42 }, { 0.01f, 0.1f, 20 } };
    for (Case const& c : cases)
        EXPECT_EQ(Dude::flightSteps(c.v, c.dy), c.steps) << c.v << " " << c.dy;
}

TEST_F(DudeTest, AJumpFliesToItsTargetAndLandsOnTheTargetBody)
{
    ground();
    Body* ledge = makeBox(0.5f, -0.4f, 0.7f, -0.3f);
    Dude* d = dudeAt(0.0f);
    // jumpTo() takes a point on the surface and its normal, and adds the 0.04 standing height
    // itself, so -0.3 becomes a target of -0.26.
    d->jumpTo(ledge, VuVec2(0.6f, -0.3f), VuVec2(0.0f, 1.0f));
    EXPECT_EQ(d->state, Dude::DUDE_JUMP);
    EXPECT_EQ(d->stateSteps, 0);
    EXPECT_EQ(d->body, nullptr); // in the air, in world coordinates
    EXPECT_NEAR(d->pos.y, STAND_Y, 1e-5f);
    VuVec2 target = jumpTarget(d);
    EXPECT_NEAR(target.x, 0.6f, 1e-5f);
    EXPECT_NEAR(target.y, -0.26f, 1e-5f);
    // Horizontal speed is constant: the whole distance of 0.6 is divided evenly over the steps of
    // the flight.
    EXPECT_NEAR(d->jumpVelX * float(d->jumpSteps), 0.6f, 1e-4f);
    int steps = d->jumpSteps;
    EXPECT_GE(steps, 13);

    ASSERT_TRUE(flyToEnd(d));
    EXPECT_EQ(d->state, Dude::DUDE_IDLE);
    EXPECT_EQ(d->body, ledge);
    EXPECT_FLOAT_EQ(d->jumpAngle, 0.0f);
    EXPECT_NEAR(d->getWorldPos().y, -0.26f, 1e-4f);
    // After landing, x is only required to be on the ledge, which spans 0.5 to 0.7. The height is
    // exact because the dude is set on the surface, but the landing point along it need not match
    // the target to the last digit.
    EXPECT_GT(d->getWorldPos().x, 0.5f);
    EXPECT_LT(d->getWorldPos().x, 0.7f);
}

TEST_F(DudeTest, ALongJumpIsASomersault)
{
    ground();
    Dude* d = gWorld->createDude();
    // The dude has no body, so this is a world position. From 0.04 down to STAND_Y at -0.46 is a
    // drop of 0.5, enough for the flight of more than 30 steps that the test needs.
    d->pos = VuVec2(0.0f, 0.04f);
    d->normal = VuVec2(0.0f, 1.0f);
    d->jumpTo(nullptr, VuVec2(0.3f, GROUND_TOP), VuVec2(0.0f, 1.0f));
    ASSERT_GT(d->jumpSteps, 30);
    // Spin per step times the number of steps makes one full turn, so the sprite arrives upright.
    // The absolute value allows a turn in either direction.
    EXPECT_NEAR(fabsf(d->jumpSpin * float(d->jumpSteps)), 6.2831855f, 1e-4f);
    EXPECT_GT(d->jumpVelY, 0.0f); // a drop leaves rising
    // The sprite turns during the flight and stands upright after it.
    d->update();
    EXPECT_NE(d->jumpAngle, 0.0f);
    ASSERT_TRUE(flyToEnd(d));
    EXPECT_FLOAT_EQ(d->jumpAngle, 0.0f);
    EXPECT_NEAR(d->getWorldPos().y, STAND_Y, 1e-4f);
}

TEST_F(DudeTest, AFlameAtItsFeetMakesItJumpToASpotFreeOfFire)
{
    ground();
    Dude* d = dudeAt(0.0f);
    flame(VuVec2(0.0f, GROUND_TOP));
    d->update();
    ASSERT_EQ(d->state, Dude::DUDE_JUMP);
    // Takes the 0.04 standing height off again to get the point on the surface, because the
    // distance to fire is measured from the feet. From here on the name hides the fixture's
    // ground(), which was called above.
    VuVec2 ground = jumpTarget(d) - VuVec2(0.0f, 0.04f);
    EXPECT_NEAR(ground.y, GROUND_TOP, 1e-4f);
    EXPECT_GE((ground - VuVec2(0.0f, GROUND_TOP)).length(), 0.08f);
    ASSERT_TRUE(flyToEnd(d));
    EXPECT_FALSE(gFire->inFlames(d->getWorldPos() - VuVec2(0.0f, 0.04f), 0.08f));
}

TEST_F(DudeTest, TheSafeSpotSearchStartsOneRadianRoundAtRadiusPoint0927)
{
    // Only the first candidate of the spiral has ground under it.
    Body* step = makeBox(0.03f, -0.1f, 0.07f, 0.038f);
    Dude* d = gWorld->createDude();
    d->normal = VuVec2(0.0f, 1.0f);
    d->safeJump();
    ASSERT_EQ(d->state, Dude::DUDE_JUMP);
    EXPECT_EQ(d->jumpBody, step);
    VuVec2 target = jumpTarget(d);
    // 78.539818 times 0.08 is one full turn, 6.2832, so the added part is 0.08 / 6.2832 = 0.0127,
    // on top of the least distance of 0.08.
    float r = 0.08f + 0.08f / (78.539818f * 0.08f);
    EXPECT_NEAR(r, 0.0927f, 1e-4f);
    EXPECT_NEAR(target.x, r * cosf(1.0f), 1e-4f);
    EXPECT_NEAR(target.y, 0.038f + 0.04f, 1e-4f);
}

TEST_F(DudeTest, NoSafeSpotLeavesItWhereItIs)
{
    // The ground reaches only 0.05 to each side of the flame, while a landing point has to be at
    // least 0.08 from fire. No point of it qualifies, so safeJump() has to leave state and
    // position alone.
    ground(-0.05f, 0.05f);
    Dude* d = dudeAt(0.0f);
    flame(VuVec2(0.0f, GROUND_TOP));
    d->safeJump();
    EXPECT_NE(d->state, Dude::DUDE_JUMP);
    EXPECT_NEAR(d->getWorldPos().y, STAND_Y, 1e-5f);
}

// The probes start at the dude itself: 0, 0.04, 0.08 and 0.12. A flame at 0.19 is within 0.08 of
// the last one only (0.07 away), which gives 1 and makes the dude flee; one at 0.10 is near the
// last three, which gives 3 and makes it run. The dude turns to the side with the lower count.
TEST_F(DudeTest, FlamesAlongTheGroundMakeItFleeOrRunTheOtherWay)
{
    struct Case
    {
        float flameX;
        float d1, d2;
        int state;
        bool facing;
    };
    // Probes every 0.04 from the dude, each within 0.08 of a flame counts.
    const Case cases[] = {
        { 0.19f, 0.0f, 1.0f, Dude::DUDE_FLEE, false },
        { -0.19f, 1.0f, 0.0f, Dude::DUDE_FLEE, true },
        { 0.10f, 0.0f, 3.0f, Dude::DUDE_RUN, false },
        { -0.10f, 3.0f, 0.0f, Dude::DUDE_RUN, true },
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.flameX);
        gWorld->clear();
        addMaterial("wood", 2.0f, 0.4f, 0.1f);
        ground();
        gFire->pointCount = 0;
        // The flame is put at the height of the dude's centre, so the distances to the probes are
        // purely horizontal and the counts above hold.
        flame(VuVec2(c.flameX, STAND_Y));
        Dude* d = dudeAt(0.0f);
        EXPECT_FLOAT_EQ(d->danger(-0.04f, 4), c.d1);
        EXPECT_FLOAT_EQ(d->danger(0.04f, 4), c.d2);
        d->update();
        EXPECT_EQ(d->state, c.state);
        EXPECT_EQ(d->facing, c.facing);
        // It has taken a step away from the flame.
        float x = d->getWorldPos().x;
        EXPECT_TRUE(c.facing ? x > 0.0f : x < 0.0f) << x;
    }
}

TEST_F(DudeTest, FireRightAtADudeOnAPillarCountsOnceEachSideAndTheTieFacesLeft)
{
    // The pillar ends 0.03 from its middle, before the second probe at 0.04. Only the probe at the
    // dude itself counts, once for each direction, although the flame would also be within reach
    // of the next one.
    ground(-0.03f, 0.03f);
    Dude* d = dudeAt(0.0f);
    flame(d->getWorldPos());
    EXPECT_FLOAT_EQ(d->danger(-0.04f, 4), 1.0f);
    EXPECT_FLOAT_EQ(d->danger(0.04f, 4), 1.0f);
    d->update();
    EXPECT_NE(d->state, Dude::DUDE_RUN);
    EXPECT_FALSE(d->facing);
}

TEST_F(DudeTest, DangerIsZeroWithoutFire)
{
    ground();
    Dude* d = dudeAt(0.0f);
    EXPECT_FLOAT_EQ(d->danger(0.04f, 4), 0.0f);
    EXPECT_FLOAT_EQ(d->danger(-0.04f, 4), 0.0f);
}

TEST_F(DudeTest, SteepGroundMakesItJumpToFlatGround)
{
    ground();
    // Tilted by 0.8, the box has a surface normal whose y is cos 0.8 = 0.70, below the 0.8 that
    // counts as flat here. The dude first comes down on this slope, and its next update looks for
    // a spot with a normal above 0.8.
    makeBox(-0.2f, -0.05f, 0.2f, 0.05f, { { "pos", "0.0 0.0" }, { "rot", "0.8" } });
    Dude* d = dudeAt(0.0f, 0.3f);
    ASSERT_LT(d->getWorldNormal().y, 0.8f);
    d->update();
    ASSERT_EQ(d->state, Dude::DUDE_JUMP);
    EXPECT_GT(d->jumpNormal.y, 0.8f);
}

TEST_F(DudeTest, ABuriedDudeClimbsOntoTheLooseBodyOverIt)
{
    ground();
    Dude* d = dudeAt(0.0f);
    // The crate is made after the dude has been placed, so it covers the dude from -0.5 to -0.3
    // instead of serving as its ground. Climbing out means standing on its top, at -0.3 + 0.04.
    Body* crate = makeBox(-0.1f, GROUND_TOP, 0.1f, -0.3f, { { "dynamic", "1" } });
    d->update();
    ASSERT_EQ(d->state, Dude::DUDE_JUMP);
    EXPECT_EQ(d->jumpBody, crate);
    EXPECT_NEAR(jumpTarget(d).y, -0.26f, 1e-4f);
}

TEST_F(DudeTest, ARockOverADudeIsNoPlaceToClimb)
{
    ground();
    Dude* d = dudeAt(0.0f);
    Body* rockBody = makeBox(-0.1f, GROUND_TOP, 0.1f, -0.3f, { { "dynamic", "1" } });
    int marker = 0;
    // The address is only a non-null mark that says the body belongs to a rock; there is no Rock
    // behind it, so it must not be followed. It is set back to null before marker goes out of
    // scope and the world is taken down.
    rockBody->rock = reinterpret_cast<Rock*>(&marker);
    d->update();
    EXPECT_NE(d->state, Dude::DUDE_JUMP);
    rockBody->rock = nullptr;
}

TEST_F(DudeTest, AnIdleDudeSteppedOnByAnotherMovesAway)
{
    ground();
    Dude* d = dudeAt(0.0f);
    // The second dude is 0.02 to the right, so the first turns left and has already moved left
    // after a single update.
    dudeAt(0.02f);
    d->update();
    EXPECT_FALSE(d->facing);
    EXPECT_LT(d->getWorldPos().x, 0.0f);
}

TEST_F(DudeTest, OutsideTheWorldOnlyItsClocksRun)
{
    Dude* d = gWorld->createDude();
    // The dude is 0.1 beyond the world's right edge with a flame right on it. Inside the world
    // that would make it jump, so an unchanged DUDE_IDLE shows that reactions are skipped, while
    // the step counter and both timers still advance by one step.
    d->pos = VuVec2(gWorldMaxX + 0.1f, 0.0f);
    d->normal = VuVec2(0.0f, 1.0f);
    flame(d->pos);
    d->stateTimer = 1.0f;
    d->update();
    EXPECT_EQ(d->state, Dude::DUDE_IDLE);
    EXPECT_EQ(d->stateSteps, 1);
    EXPECT_NEAR(d->stateTimer, 1.0f - 0.016f, 1e-6f);
    EXPECT_NEAR(d->timeSinceWet, 1000.016f, 1e-3f);
}

TEST_F(DudeTest, NearbyEventsSetTheirStateForAWhileAndSkipDudesInTheAir)
{
    struct Case
    {
        char const* name;
        void (*event)(VuVec2 const&);
        float range;
        int state;
        float seconds;
    };
    const Case cases[] = {
        { "rock down", &Dude::rockDown, 0.8f, Dude::DUDE_WORRY, 2.0f },
        { "fire taken out", &Dude::fireTakenOut, 0.5f, Dude::DUDE_CHEER, 2.0f },
        { "hut burning", &Dude::hutBurning, 0.5f, Dude::DUDE_WORRY, 3.0f },
    };
    ground();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // destroyDude() takes the dude out of the world's list, so the first entry is a new one
        // each time and the loop ends when the list is empty.
        while (gWorld->dudes.getCount() > 0)
            gWorld->destroyDude(gWorld->dudes[0]);
        Dude* inside = dudeAt(c.range - 0.01f);
        Dude* outside = dudeAt(c.range + 0.01f);
        // Nearest of the three to the event and well within range, so only its being in the air
        // keeps it out.
        Dude* flying = dudeAt(0.0f);
        flying->jumpTo(nullptr, VuVec2(0.3f, GROUND_TOP), VuVec2(0.0f, 1.0f));
        // The event is at standing height, so distances are purely horizontal: the two dudes on
        // the ground are 0.01 inside and 0.01 outside the range.
        c.event(VuVec2(0.0f, STAND_Y));
        EXPECT_EQ(inside->state, c.state);
        EXPECT_FLOAT_EQ(inside->stateTimer, c.seconds);
        EXPECT_GE(inside->stateSteps, 0);
        EXPECT_LE(inside->stateSteps, 50);
        EXPECT_EQ(outside->state, Dude::DUDE_IDLE);
        EXPECT_EQ(flying->state, Dude::DUDE_JUMP);
    }
}

TEST_F(DudeTest, WorryPassesWhenItsTimeIsUp)
{
    ground();
    Dude* d = dudeAt(0.0f);
    Dude::hutBurning(VuVec2(0.0f, STAND_Y));
    int steps = 0;
    while (d->state == Dude::DUDE_WORRY && steps < 1000)
    {
        d->update();
        steps++;
    }
    // 3 s of 0.016 s steps.
    EXPECT_NEAR(steps, 188, 1);
}

TEST_F(DudeTest, AtTheLevelsEndEveryDudeOnTheGroundCheersOrDespairsEachStep)
{
    struct Case
    {
        int gameState;
        void (*event)();
        int state;
    };
    const Case cases[] = { { STATE_CLEARED, &Dude::cleared, Dude::DUDE_CHEER },
                           { STATE_FAILED, &Dude::failed, Dude::DUDE_SAD } };
    ground();
    for (Case const& c : cases)
    {
        while (gWorld->dudes.getCount() > 0)
            gWorld->destroyDude(gWorld->dudes[0]);
        gState = STATE_PLAY;
        Dude* standing = dudeAt(-0.5f);
        Dude* flying = dudeAt(0.5f);
        flying->jumpTo(nullptr, VuVec2(0.9f, GROUND_TOP), VuVec2(0.0f, 1.0f));
        // A value far above 50, so that finding at most 50 afterwards proves the event restarted
        // the counter, even for the dude in the air, whose state stays DUDE_JUMP.
        standing->stateSteps = 1000;
        flying->stateSteps = 1000;

        gState = c.gameState;
        c.event();
        EXPECT_LE(standing->stateSteps, 50);
        EXPECT_LE(flying->stateSteps, 50);
        // 200 steps are 3.2 s, long enough for the timer to fall below zero. While the level is
        // over the state is renewed on each update; back in play the expired timer counts again
        // and one update returns the dude to idle.
        for (int i = 0; i < 200; i++)
        {
            standing->update();
            ASSERT_EQ(standing->state, c.state) << i; // whatever its own timer says
        }
        EXPECT_LT(standing->stateTimer, 0.0f);
        flying->update();
        EXPECT_EQ(flying->state, Dude::DUDE_JUMP);

        // Back in play, the expired timer ends it.
        gState = STATE_PLAY;
        standing->update();
        EXPECT_EQ(standing->state, Dude::DUDE_IDLE);
    }
}

TEST_F(DudeTest, WaterWetsItPushesTheSpriteAndLaterItSpits)
{
    ground();
    Dude* d = dudeAt(0.0f);
    Fluid* fluid = new (VU_MEM_DEFAULT) Fluid(false);
    fluid->init(VuVec2(0.0f, 0.0f));
    Smoke* smoke = new (VU_MEM_DEFAULT) Smoke;
    gFluid = fluid;
    gWaterSmoke = smoke;

    // The particle is 0.01 from the dude's centre and moves at 0.02. The dude takes on that speed,
    // and the push grows to a tenth of it, 0.002.
    int i = support::placeParticle(*fluid, d->getWorldPos() + VuVec2(0.01f, 0.0f), VuVec2(0.02f, 0.0f));
    d->update();
    EXPECT_FLOAT_EQ(d->timeSinceWet, 0.0f);
    EXPECT_FLOAT_EQ(d->waterVel, 0.02f);
    EXPECT_NEAR(d->waterPush, 0.002f, 1e-6f);
    // A tenth of 0.5 would be 0.05, but the push may grow by no more than 0.003 in one step, so it
    // goes from 0.002 to 0.005. Once dry, it loses a tenth in a step: 0.0045.
    fluid->velocities[i] = VuVec2(0.5f, 0.0f);
    d->update();
    EXPECT_NEAR(d->waterPush, 0.005f, 1e-6f); // at most 0.003 a step

    // Dry again: the push eases back and, between 1 and 3 s later, it spits.
    fluid->count = 0;
    d->update();
    EXPECT_FLOAT_EQ(d->waterVel, 0.0f);
    EXPECT_NEAR(d->waterPush, 0.0045f, 1e-6f);
    int steps = 0;
    while (d->state != Dude::DUDE_SPIT && steps < 5000)
    {
        // Spitting starts at random, so the window might close before it happens. Turning the
        // clock back from 2.9 to 1.5 keeps the idle dude in the window for as long as needed, and
        // the limit of 5000 steps keeps the loop finite.
        if (d->state == Dude::DUDE_IDLE && d->timeSinceWet > 2.9f)
            d->timeSinceWet = 1.5f; // stay in the spitting window
        d->update();
        steps++;
    }
    ASSERT_EQ(d->state, Dude::DUDE_SPIT);
    EXPECT_EQ(d->stateSteps, 0);
    int spitSteps = 0;
    while (d->state == Dude::DUDE_SPIT && spitSteps < 100)
    {
        d->update();
        spitSteps++;
    }
    EXPECT_EQ(spitSteps, 61);
    int puffs = 0;
    for (SmokePuff const& p : smoke->puffs)
        puffs += p.life > 0.0f;
    EXPECT_GT(puffs, 0);

    // The globals are cleared before the objects are deleted, so that nothing run during teardown
    // can reach freed memory through them.
    gFluid = nullptr;
    gWaterSmoke = nullptr;
    VU_DELETE(smoke);
    VU_DELETE(fluid);
}

TEST_F(DudeTest, ClearingTheWorldDestroysItsDudes)
{
    dudeAt(0.0f);
    dudeAt(0.1f);
    ASSERT_EQ(gWorld->dudes.getCount(), 2);
    gWorld->clear();
    EXPECT_EQ(gWorld->dudes.getCount(), 0);
}

TEST(DudeAnimation, PingPongRunsForwardHoldsThenRunsBack)
{
    Dude d; // fills the tables
    struct Case
    {
        int state;
        int steps;
        int cell;
    };
    // Walking simply loops over 31 cells from 28: step 30 shows 58 and step 31 shows 28 again.
    // Pointing has 9 cells from 126: steps 0 to 8 run up to 134, it holds there, and steps 51 to
    // 59 run back to 126. The wall state has 16 cells, 92 to 107, so its way back already starts
    // at step 44.
    const Case cases[] = {
        { Dude::DUDE_IDLE, 0, 0 },           { Dude::DUDE_IDLE, 27, 0 },          { Dude::DUDE_WALK, 30, 58 },
        { Dude::DUDE_WALK, 31, 28 },         { Dude::DUDE_SPIT, 11, 248 },        { Dude::DUDE_POINT, 0, 126 },
        { Dude::DUDE_POINT, 8, 134 },        { Dude::DUDE_POINT, 9, 134 },        { Dude::DUDE_POINT, 50, 134 },
        { Dude::DUDE_POINT, 51, 134 },       { Dude::DUDE_POINT, 52, 133 },       { Dude::DUDE_POINT, 59, 126 },
        { Dude::DUDE_POINT, 60, 126 },       { Dude::DUDE_BLOCKED_WALL, 15, 107 }, { Dude::DUDE_BLOCKED_WALL, 43, 107 },
        { Dude::DUDE_BLOCKED_WALL, 44, 107 }, { Dude::DUDE_BLOCKED_WALL, 59, 92 },  { Dude::DUDE_BLOCKED_EDGE, 60, 109 },
    };
    for (Case const& c : cases)
        EXPECT_EQ(Dude::animationCell(c.state, c.steps), c.cell) << c.state << " " << c.steps;
    // Every ping-pong state has a period of 60 steps.
    for (int s : { int(Dude::DUDE_POINT), int(Dude::DUDE_BLOCKED_WALL), int(Dude::DUDE_BLOCKED_EDGE) })
        for (int k = 0; k < 60; k++)
            EXPECT_EQ(Dude::animationCell(s, k), Dude::animationCell(s, k + 60));
    // No table entry reaches past the sheet.
    for (int s = 0; s < Dude::STATE_COUNT; s++)
        EXPECT_LT(gAnimOffset[s] + gAnimFrames[s], 256);
}

// ---------------------------------------------------------------- drawing

namespace
{
const gfxtest::Rgba RED{ 255, 0, 0, 255 };
const gfxtest::Rgba GREEN{ 0, 255, 0, 255 };
const gfxtest::Rgba BLUE{ 0, 0, 255, 255 };
const gfxtest::Rgba WHITE{ 255, 255, 255, 255 };
const gfxtest::Rgba NONE{ 0, 0, 0, 0 };

// Drawing: the sheets are replaced by painted ones, the view is 0.25 world
// units wide (256 pixels a unit) centred on the origin.
class DudeRenderTest : public DudeTest
{
protected:
    // A failed assertion in the base SetUp() only leaves that function, hence the check before
    // going on. The resources are started before Dude::sInit() loads its sheets, and the scale of
    // 8 shrinks the view from 2 units to 0.25.
    void SetUp() override
    {
        DudeTest::SetUp();
        if (HasFatalFailure())
            return;
        mResources.start();
        gProgression = &mProgression;
        support::orthoView(mViewport);
        mViewport.scale(VuVec3(8.0f, 8.0f, 1.0f));
        Dude::sInit();
        support::startRenderer(mRenderer, mViewport);
    }

    // The dudes go with the base scene first, and the shared resources stop after that.
    void TearDown() override
    {
        DudeTest::TearDown();
        mResources.stop();
    }

    // The voices loaded on a sound manager of the test's own, on OpenAL
    // Soft's loopback device.
    static bool hearVoices(Snd& snd)
    {
        // SetUp() has already run sInit() once. It runs again here because the voices can only be
        // loaded once this sound manager is up; if the manager does not start, nothing is loaded
        // and the caller's assertion ends the test.
        if (!support::startLoopbackSnd(snd))
            return false;
        Dude::sInit();
        return true;
    }

    // A sheet of one colour with cell `cell` in four quadrants (as seen in
    // the picture): top-left red, top-right green, bottom-left blue,
    // bottom-right white.
    void paint(VuTexture& t, gfxtest::Rgba fill, int cell = -1)
    {
        t.init(512, 512, GL_RGBA);
        unsigned char* p = t.getData();
        // The sheet holds 16 cells of 32 pixels in a row, so cell 5 starts at x = 160, y = 0. For
        // the default of -1 these values are meaningless, and the test on cell below keeps them
        // from being used.
        int cx = (cell % 16) * 32, cy = (cell / 16) * 32;
        for (int y = 0; y < 512; y++)
            for (int x = 0; x < 512; x++)
            {
                gfxtest::Rgba c = fill;
                if (cell >= 0 && x >= cx && x < cx + 32 && y >= cy && y < cy + 32)
                {
                    bool left = x < cx + 16, top = y < cy + 16;
                    c = top ? (left ? RED : GREEN) : (left ? BLUE : WHITE);
                }
                unsigned char* q = p + (y * 512 + x) * 4;
                q[0] = (unsigned char)c.r;
                q[1] = (unsigned char)c.g;
                q[2] = (unsigned char)c.b;
                q[3] = (unsigned char)c.a;
            }
        // Creating and uploading the texture happens outside the renderer, so the renderer's state
        // is reset before it draws again.
        t.upload();
        mRenderer.resetState();
    }

    // Window pixel of a world point.
    static int px(float x) { return int(floorf((x * 8.0f + 1.0f) * 0.5f * gfxtest::FB_SIZE)); }

    // The view is square, so px() serves for both axes: 0 maps to the middle and -0.125 to pixel
    // 0, while 0.125 maps to FB_SIZE, one past the last. Larger y is higher up, as in the world.
    gfxtest::Rgba at(std::vector<unsigned char> const& fb, float x, float y)
    {
        return gfxtest::pixelAt(fb, px(x), px(y));
    }

    // Clears before it draws, so each call shows only the dudes as they are now, and a test can
    // change a field and draw again.
    std::vector<unsigned char> draw()
    {
        mRenderer.clear(true, true);
        Dude::render(&mRenderer);
        return gfxtest::readFramebuffer();
    }

    // A dude in the air at a world point, upright.
    Dude* dudeInAir(VuVec2 const& p)
    {
        // The dude only lacks a body; it is not jumping. Its state stays idle, so stateSteps picks
        // cells of the idle animation, and its position is taken as world coordinates.
        Dude* d = gWorld->createDude();
        d->pos = p;
        d->normal = VuVec2(0.0f, 1.0f);
        return d;
    }

    // Declared first and so destroyed last, after the renderer and the viewport.
    support::SharedResources mResources;
    Progression mProgression;
    VuViewport mViewport;
    VuRenderer mRenderer;
};

// About half of the half size 0.0417, so a sample lies near the middle of its quadrant, away from
// both the seam and the sprite's outline.
const float Q = 0.02f; // inside a quadrant of the sprite (half size 1/24)
} // namespace

TEST_F(DudeRenderTest, DrawsItsStatesCellTheRightWayUpAndMirrorsWhenFacingLeft)
{
    paint(Dude::sTexture, NONE, 5);
    Dude* d = dudeInAir(VuVec2(0.0f, 0.0f));
    d->stateSteps = 5; // idle: cell 5

    std::vector<unsigned char> fb = draw();
    EXPECT_TRUE(gfxtest::near(at(fb, -Q, Q), RED, 3));
    EXPECT_TRUE(gfxtest::near(at(fb, Q, Q), GREEN, 3));
    EXPECT_TRUE(gfxtest::near(at(fb, -Q, -Q), BLUE, 3));
    EXPECT_TRUE(gfxtest::near(at(fb, Q, -Q), WHITE, 3));
    EXPECT_TRUE(gfxtest::near(at(fb, 0.06f, 0.0f), NONE, 0));

    // Only left and right change places: red and green swap in the top row, and white comes to the
    // left in the bottom row.
    d->facing = false;
    fb = draw();
    EXPECT_TRUE(gfxtest::near(at(fb, -Q, Q), GREEN, 3));
    EXPECT_TRUE(gfxtest::near(at(fb, Q, Q), RED, 3));
    EXPECT_TRUE(gfxtest::near(at(fb, -Q, -Q), WHITE, 3));

    // Another frame of the animation shows another cell.
    d->facing = true;
    d->stateSteps = 6;
    fb = draw();
    EXPECT_TRUE(gfxtest::near(at(fb, -Q, Q), NONE, 0));
}

TEST_F(DudeRenderTest, InTheAirItTurnsByItsSpinAndOnABodyByTheBodysAngle)
{
    paint(Dude::sTexture, NONE, 0);
    Dude* d = dudeInAir(VuVec2(0.0f, 0.0f));
    // Half a turn carries the red top-left quadrant to the bottom right and the white one to the
    // top left.
    d->jumpAngle = 3.1415927f; // upside down
    std::vector<unsigned char> fb = draw();
    EXPECT_TRUE(gfxtest::near(at(fb, Q, -Q), RED, 3));
    EXPECT_TRUE(gfxtest::near(at(fb, -Q, Q), WHITE, 3));

    // Standing on a body turned a quarter: the sprite's top points to -x.
    d->jumpAngle = 0.0f;
    Body* b = makeBox(-0.01f, -0.01f, 0.01f, 0.01f);
    // A quarter turn counter-clockwise maps (x, y) to (-y, x), so red moves from (-Q, Q) to (-Q,
    // -Q) and white from (Q, -Q) to (Q, Q). The jump angle is zero by now, so the turn comes from
    // the body alone.
    b->angle = 1.5707964f;
    d->body = b;
    d->pos = VuVec2(0.0f, 0.0f);
    fb = draw();
    EXPECT_TRUE(gfxtest::near(at(fb, -Q, -Q), RED, 3));
    EXPECT_TRUE(gfxtest::near(at(fb, Q, Q), WHITE, 3));
}

TEST_F(DudeRenderTest, WaterShearsTheTopOfTheSprite)
{
    paint(Dude::sTexture, NONE, 0);
    Dude* d = dudeInAir(VuVec2(0.0f, 0.0f));
    // With the push held to 0.03 and h about 0.042, the top edge runs from -0.012 to 0.072. So
    // -0.035 is clear and 0.065 is inside, though it would lie outside an unsheared sprite.
    d->waterPush = 0.5f; // drawn as at most 0.03
    std::vector<unsigned char> fb = draw();
    // Near the top the sprite spans x from -h + 0.03 to h + 0.03.
    EXPECT_TRUE(gfxtest::near(at(fb, -0.035f, 0.038f), NONE, 0));
    EXPECT_TRUE(gfxtest::near(at(fb, 0.065f, 0.038f), GREEN, 3));
    // The feet stay put.
    EXPECT_TRUE(gfxtest::near(at(fb, -0.035f, -0.038f), BLUE, 3));
}

TEST_F(DudeRenderTest, EveryThirdDudeIsADogWhenThereIsMoreThanOne)
{
    paint(Dude::sTexture, RED);
    paint(Dude::sTextureDog, BLUE);
    struct Case
    {
        int level;
        int dudes;
        std::vector<bool> dogs;
    };
    // The cases fit a dog wherever index plus level is divisible by 3: index 0 on level 0, index 2
    // on level 1 and index 1 on level 2. A lone dude on level 0 would fit too, but stays a person.
    const Case cases[] = { { 0, 1, { false } }, { 0, 3, { true, false, false } }, { 1, 3, { false, false, true } },
                           { 2, 2, { false, true } } };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.level * 10 + c.dudes);
        while (gWorld->dudes.getCount() > 0)
            gWorld->destroyDude(gWorld->dudes[0]);
        mProgression.level = c.level;
        for (int i = 0; i < c.dudes; i++)
            dudeInAir(VuVec2(-0.08f + 0.08f * float(i), 0.0f));
        std::vector<unsigned char> fb = draw();
        for (int i = 0; i < c.dudes; i++)
            EXPECT_TRUE(gfxtest::near(at(fb, -0.08f + 0.08f * float(i), 0.0f), c.dogs[size_t(i)] ? BLUE : RED, 3))
                << i;
    }
}

TEST_F(DudeRenderTest, TheGeneratedSheetsAndVoicesLoad)
{
    Snd snd;
    ASSERT_TRUE(hearVoices(snd));
    EXPECT_EQ(Dude::sTexture.getWidth(), 512);
    EXPECT_EQ(Dude::sTexture.getHeight(), 512);
    EXPECT_EQ(Dude::sTextureDog.getWidth(), 512);
    for (Family const& f : families())
        for (int i = 0; i < f.count; i++)
            EXPECT_NE(f.buffers[i], nullptr) << f.name << i;
    // sInit() also installs this callback, through which the fire can tell dudes that a flame was
    // put out.
    EXPECT_EQ(Fire::sFireTakenOut, &Dude::fireTakenOut);

    // The generated person stands in the first idle cell: drawn, it covers
    // part of its quad and leaves the rest clear.
    dudeInAir(VuVec2(0.0f, 0.0f));
    std::vector<unsigned char> fb = draw();
    int covered = 0;
    for (int y = 0; y < gfxtest::FB_SIZE; y++)
        for (int x = 0; x < gfxtest::FB_SIZE; x++)
            covered += gfxtest::pixelAt(fb, x, y).a > 128;
    // The sprite is 1/12 of a unit wide, about 21 pixels at 256 a unit. The upper limit is thus
    // the whole quad: something must be drawn, but with clear parts around it.
    EXPECT_GT(covered, 40);
    EXPECT_LT(covered, 21 * 21);

    // snd is local to the test, so the class's buffers and gSnd, which depend on it, are dropped
    // before it is destroyed.
    support::forgetClassSounds();
    gSnd = nullptr;
}

TEST_F(DudeRenderTest, VoicesPlayOnTheGamesAudio)
{
    Snd snd;
    ASSERT_TRUE(hearVoices(snd));
    ground();
    dudeAt(0.0f);

    // The lambda has the same name as the helper function, so the helper has to be called with ::
    // in front.
    auto playing = [&](Family const& f) { return ::playing(snd, f.buffers, f.count); };
    std::vector<Family> all = families();
    Dude::rockDown(VuVec2(0.0f, STAND_Y));
    EXPECT_EQ(playing(all[2]), 1); // scream
    EXPECT_EQ(playing(all[3]), 1); // worry
    Dude::fireTakenOut(VuVec2(0.0f, STAND_Y));
    EXPECT_EQ(playing(all[4]), 1); // yeay

    // Chatter: silent outside play and for 5 s after the last one.
    gState = STATE_MENU;
    // Without a renderer, render() still advances the chatter clock by 0.016 a call. In the menu
    // 2000 calls bring it to 32 s, far past the 5 s pause, and still no voice may start.
    Dude::sIdleTimer = 0.0f;
    for (int i = 0; i < 2000; i++)
        Dude::render(nullptr);
    EXPECT_EQ(playing(all[5]), 0);
    EXPECT_NEAR(Dude::sIdleTimer, 32.0f, 0.01f);

    gState = STATE_PLAY;
    Dude::sIdleTimer = 0.0f;
    // 312 steps are 4.992 s, the last step before the 5 s pause is over. After that the moment is
    // random, and the loop below recognises it by the clock jumping back to zero.
    for (int i = 0; i < 312; i++)
        Dude::render(nullptr);
    EXPECT_EQ(playing(all[5]), 0);
    EXPECT_NEAR(Dude::sIdleTimer, 4.992f, 0.01f);
    int frames = 0;
    while (Dude::sIdleTimer > 0.0f && frames < 100000)
    {
        Dude::render(nullptr);
        frames++;
    }
    EXPECT_FLOAT_EQ(Dude::sIdleTimer, 0.0f);
    EXPECT_EQ(playing(all[5]), 1);

    support::forgetClassSounds();
    gSnd = nullptr;
}

TEST_F(DudeRenderTest, MissingSheetsAndVoicesAreLoggedAndLeaveItSilent)
{
    gametest::ScratchDir dir;
    gametest::FolderDevice empty(dir.path(), dir.path());
    Snd snd;
    ASSERT_TRUE(support::startLoopbackSnd(snd));
    // Swapped only after the sound manager has started, so that the empty folder affects Dude's
    // own files. Both devices and gSnd are put back by hand at the end, because empty and snd are
    // locals.
    gDevice = &empty;
    gametest::LogCapture log;
    Dude::sInit();
    EXPECT_NE(log.all().find("Couldn't find sound"), std::string::npos);
    EXPECT_NE(log.all().find("dudes/jump0.ogg"), std::string::npos);
    EXPECT_EQ(Dude::sTexture.getWidth(), 32); // the checkerboard
    for (Family const& f : families())
        for (int i = 0; i < f.count; i++)
            EXPECT_EQ(f.buffers[i], nullptr);
    ground();
    dudeAt(0.0f);
    // This call starts a scream and a worry voice when voices are loaded. With all buffers null it
    // has to pass without starting a channel.
    Dude::rockDown(VuVec2(0.0f, STAND_Y));
    for (int c = 0; c < snd.audio.getPoolCount(); c++)
        EXPECT_FALSE(snd.audio.getPoolChannel(c)->isPlaying());
    gDevice = &mDevice;
    gSnd = nullptr;
}

// Left alone, an idle dude sets off for a stroll of one to three seconds
// now and then, steps along the ground at walking speed, and its footsteps
// sound once per walk cycle, when the cycle's step counter reaches 26.
TEST_F(DudeRenderTest, AStrollWalksAlongTheGroundWithFootsteps)
{
    Snd snd;
    ASSERT_TRUE(hearVoices(snd));
    ground();
    Dude* d = dudeAt(0.0f);
    auto footsteps = [&]() { return playing(snd, Dude::sLand, Dude::LAND_SOUNDS); };

    int steps = 0;
    while (d->state != Dude::DUDE_WALK && steps < 20000)
    {
        d->update();
        steps++;
    }
    ASSERT_EQ(d->state, Dude::DUDE_WALK);
    // The timer was set to between 1 and 3 s, but one step of 0.016 may already have been taken
    // off, hence the margin of 0.02.
    EXPECT_GE(d->stateTimer, 1.0f - 0.02f);
    EXPECT_LE(d->stateTimer, 3.0f);
    // Rounded up because the last, partial step still counts: 1 s gives 62.5 and so 63 steps, 3 s
    // gives 188, well under the loop's limit of 400.
    int expectedSteps = int(ceilf(d->stateTimer / 0.016f));

    int sounds = footsteps();
    int walked = 0;
    int heard = 0;
    VuVec2 last = d->getWorldPos();
    while (d->state == Dude::DUDE_WALK && walked < 400)
    {
        d->update();
        walked++;
        VuVec2 now = d->getWorldPos();
        // The update that ends the stroll may leave the dude idle and without a step, so speed and
        // footsteps are checked only while it is still walking.
        if (d->state == Dude::DUDE_WALK)
        {
            float dx = now.x - last.x;
            // One step covers between 0.00034 and 0.0034 units, with a small allowance for
            // rounding. The sign follows the facing, so a dude that turns round still has to move
            // the way it looks.
            EXPECT_GT(d->facing ? dx : -dx, 0.2f * 1.7f * 0.001f - 1e-6f) << walked;
            EXPECT_LT(d->facing ? dx : -dx, 2.0f * 1.7f * 0.001f + 1e-6f) << walked;
            EXPECT_NEAR(now.y, STAND_Y, 1e-4f);
            // 31 is the number of cells in the walk cycle, so the sound comes at the same picture
            // each time round.
            bool footstep = d->stateSteps % 31 == 26;
            int n = footsteps();
            // The count has to rise by one and never fall, so this also relies on earlier
            // footsteps still playing. OpenAL Soft's loopback device moves on only when samples
            // are rendered from it, and the test asks for none.
            EXPECT_EQ(n, sounds + (footstep ? 1 : 0)) << "step counter " << d->stateSteps;
            sounds = n;
            heard += footstep;
        }
        last = now;
    }
    EXPECT_EQ(d->state, Dude::DUDE_IDLE);
    EXPECT_NEAR(walked, expectedSteps, 1);
    EXPECT_GE(heard, 1);

    support::forgetClassSounds();
    gSnd = nullptr;
}
