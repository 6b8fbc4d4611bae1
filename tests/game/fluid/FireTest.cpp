#include "game/fluid/Fire.h"

#include "engine/audio/AudioTestSupport.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/GameTestSupport.h"
#include "game/world/BodyTestSupport.h"

#include "game/GameState.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Smoke.h"
#include "game/resources/Snd.h"
#include "game/world/Target.h"

#include "audio/VuAudioChannel.h"
#include "base/VuMemory.h"
#include "base/VuRnd.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "support/PlaceParticle.h"
#include "support/PlayArea.h"
#include "support/RenderScene.h"
#include "support/SharedResources.h"
#include "support/SoundScene.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// Where the last fire went out with nobody burning near, as told to the dudes.
std::vector<VuVec2> sTakenOut;
void recordTakenOut(const VuVec2& pos)
{
    sTakenOut.push_back(pos);
}

// Rocks in flight, for the rock link.
const Rock* sFlyingRock = nullptr;
bool rockFlying(const Rock* rock)
{
    return rock && rock == sFlyingRock;
}

// A level scene with physics, a sound manager on a loopback device, the
// shared resources, an unthreaded fluid, the steam ring and the fire, in the
// play area of a tablet (x within 4/3, y within 1), while playing.
class FireTest : public bodytest::Scene
{
protected:
    void SetUp() override
    {
        Scene::SetUp();
        ASSERT_NE(gfxtest::glContext(), nullptr) << "no headless GL context";

        ASSERT_TRUE(support::startLoopbackSnd(mSnd));
        mResources.start();

        support::setGamePlayArea();
        gState = STATE_PLAY;
        srand(11);
        fluid = new (VU_MEM_DEFAULT) Fluid(false);
        fluid->init(VuVec2(0.0f, 0.0f));
        gFluid = fluid;
        gSmoke = &steam;
        sTakenOut.clear();
        sFlyingRock = nullptr;
        Fire::sFireTakenOut = recordTakenOut;
        Fire::sRockFlying = rockFlying;
        fire = new (VU_MEM_DEFAULT) Fire();
    }

    void TearDown() override
    {
        VU_DELETE(fire);
        VU_DELETE(fluid);
        mResources.stop();
        Fire::sFireTakenOut = nullptr;
        Fire::sRockFlying = nullptr;
        gFluid = nullptr;
        gSmoke = nullptr;
        Scene::TearDown();
    }

    // A live water particle at rest, as the truck would leave one.
    int placeWater(const VuVec2& pos) { return support::placeParticle(*fluid, pos); }

    // A free point of the given strength, without a physics query.
    FirePoint& addPoint(const VuVec2& pos, float intensity, Body* body = nullptr)
    {
        FirePoint& p = fire->points[fire->pointCount++];
        p.body = body;
        p.pos = Fire::toBodyLocal(body, pos);
        p.normal = VuVec2(0.0f, 1.0f);
        p.intensity = intensity;
        return p;
    }

    void setLevel(const char* key, const char* value) { gWorld->properties.setString(key, value); }

    // Steps the fire until it holds count points; false after limit steps.
    bool updateUntilPoints(int count, int limit)
    {
        for (int i = 0; i < limit && fire->pointCount < count; i++)
            fire->update();
        return fire->pointCount >= count;
    }

    Fire* fire = nullptr;
    Fluid* fluid = nullptr;
    Smoke steam;
    Snd mSnd;
    support::SharedResources mResources;
};

TEST_F(FireTest, StartsEmptyWithSilentLoops)
{
    EXPECT_EQ(fire->pointCount, 0);
    EXPECT_EQ(fire->flameCursor, 0);
    EXPECT_EQ(fire->emberCursor, 0);
    EXPECT_EQ(fire->steamVolume, 0.0f);
    for (const FlameParticle& f : fire->flames)
        EXPECT_EQ(f.life, 0.0f);
    for (const EmberParticle& e : fire->embers)
        EXPECT_EQ(e.life, 0.0f);

    struct Loop
    {
        VuAudioBuffer* sound;
        VuAudioChannel* channel;
    } loops[] = {{fire->fireSound, fire->fireChannel}, {fire->steamSound, fire->steamChannel}};
    for (const Loop& l : loops)
    {
        ASSERT_NE(l.sound, nullptr);
        ASSERT_NE(l.channel, nullptr);
        EXPECT_EQ(l.channel->getBuffer(), l.sound);
        EXPECT_TRUE(l.channel->isLooping());
        EXPECT_EQ(l.channel->getVolume(), 0.0f);
        EXPECT_TRUE(l.channel->isPlaying());
    }
    EXPECT_NE(fire->fireChannel, fire->steamChannel);

    EXPECT_EQ(fire->flameRenderer.getCapacity(), 5120);
    EXPECT_EQ(fire->bigFlameRenderer.getCapacity(), 2560);
    EXPECT_EQ(fire->glowRenderer.getCapacity(), 64);
    EXPECT_EQ(fire->flamesTexture.getWidth(), 256);
    EXPECT_EQ(fire->flamesTexture.getHeight(), 256);
}

TEST_F(FireTest, DestructionGivesTheLoopChannelsBack)
{
    int pool = mSnd.audio.getPoolCount();
    VU_DELETE(fire);
    fire = nullptr;
    EXPECT_EQ(mSnd.audio.getPoolCount(), pool + 2);
}

TEST_F(FireTest, MissingDataAndNoSoundManagerFallBack)
{
    gametest::ScratchDir empty;
    gametest::FolderDevice device(empty.path(), empty.path());
    gDevice = &device;
    {
        gametest::LogCapture log;
        Fire bare;
        EXPECT_EQ(bare.fireSound, nullptr);
        EXPECT_EQ(bare.steamSound, nullptr);
        EXPECT_NE(log.all().find("data/snd/fire.ogg"), std::string::npos) << log.all();
        EXPECT_NE(log.all().find("data/snd/steam.ogg"), std::string::npos) << log.all();
        // The checkerboard stands in for the flames.
        EXPECT_EQ(bare.flamesTexture.getWidth(), 32);
    }

    gSnd = nullptr;
    gametest::LogCapture log;
    Fire silent;
    EXPECT_EQ(silent.fireChannel, nullptr);
    EXPECT_EQ(silent.steamChannel, nullptr);
    silent.spawn(VuVec2(0.0f, 0.5f));
    placeWater(VuVec2(0.0f, 0.5f));
    silent.update();
    VuRenderer renderer;
    renderer.resetState();
    silent.render(&renderer);
    EXPECT_EQ(silent.pointCount, 1);
    EXPECT_LT(silent.points[0].intensity, 1.0f);
}

TEST_F(FireTest, InitLightsEveryTargetAndClearsTheRings)
{
    const VuVec2 at[] = {VuVec2(0.25f, 0.5f), VuVec2(-0.75f, 0.125f)};
    for (const VuVec2& p : at)
    {
        Target* t = gWorld->createTarget();
        t->x = p.x;
        t->y = p.y;
    }
    fire->spawn(VuVec2(0.0f, 0.0f));
    fire->flames[7].life = 0.5f;
    fire->flames[7].pos = VuVec2(0.1f, 0.2f);
    fire->embers[3].life = 2.0f;
    fire->embers[3].tex = 2;
    fire->flameCursor = 9;
    fire->emberCursor = 4;

    fire->init();
    ASSERT_EQ(fire->pointCount, 2);
    for (int i = 0; i < 2; i++)
    {
        EXPECT_EQ(fire->points[i].pos.x, at[i].x);
        EXPECT_EQ(fire->points[i].pos.y, at[i].y);
        EXPECT_EQ(fire->points[i].intensity, 1.0f);
        EXPECT_EQ(fire->points[i].body, nullptr);
    }
    EXPECT_EQ(fire->flames[7].life, 0.0f);
    EXPECT_EQ(fire->flames[7].pos.x, 0.0f);
    EXPECT_EQ(fire->embers[3].life, 0.0f);
    EXPECT_EQ(fire->embers[3].tex, 0);
    EXPECT_EQ(fire->flameCursor, 9);
    EXPECT_EQ(fire->emberCursor, 4);

    // Without targets there is no fire at all.
    gWorld->clear();
    fire->init();
    EXPECT_EQ(fire->pointCount, 0);
}

TEST_F(FireTest, SpawnAttachesToTheNearestBody)
{
    // A turned burnable plank and a crate well apart.
    Body* plank = makeBox(-0.2f, -0.02f, 0.2f, 0.02f, {{"pos", "0.3 0.2"}, {"rot", "0.5"}, {"burnable", "1"}});
    Body* crate = makeBox(-0.1f, -0.1f, 0.1f, 0.1f, {{"pos", "-0.6 -0.3"}});
    ASSERT_NE(plank->physBody, nullptr);

    struct Case
    {
        VuVec2 at;
        Body* body;
    } cases[] = {
        {VuVec2(0.3f, 0.2f), plank},             // inside the plank
        {VuVec2(0.3f - 0.05f, 0.26f), plank},    // just off its upper side
        {VuVec2(-0.6f, -0.15f), crate},          // 0.05 above the crate
        {VuVec2(0.9f, 0.8f), nullptr},           // far from everything
    };
    for (const Case& c : cases)
    {
        fire->spawn(c.at);
        const FirePoint& p = fire->points[fire->pointCount - 1];
        EXPECT_EQ(p.body, c.body) << c.at.x << " " << c.at.y;
        EXPECT_EQ(p.intensity, 1.0f);
        EXPECT_EQ(p.normal.x, 0.0f);
        EXPECT_EQ(p.normal.y, 1.0f);
        VuVec2 w = Fire::getWorldPos(p);
        EXPECT_NEAR(w.x, c.at.x, 1e-6f);
        EXPECT_NEAR(w.y, c.at.y, 1e-6f);
    }
    // On the turned plank the stored position is in the plank's frame.
    const FirePoint& onPlank = fire->points[1];
    VuVec2 d = VuVec2(-0.05f, 0.06f);
    EXPECT_NEAR(onPlank.pos.x, cosf(0.5f) * d.x + sinf(0.5f) * d.y, 1e-6f);
    EXPECT_NEAR(onPlank.pos.y, -sinf(0.5f) * d.x + cosf(0.5f) * d.y, 1e-6f);
    EXPECT_EQ(fire->pointCount, 4);
}

TEST_F(FireTest, TheSixtyFifthSpawnDoesNothing)
{
    for (int i = 0; i < 64; i++)
        fire->spawn(VuVec2(-1.0f + 0.03f * float(i), 0.9f));
    ASSERT_EQ(fire->pointCount, 64);
    FirePoint last = fire->points[63];
    fire->spawn(VuVec2(0.5f, 0.5f));
    EXPECT_EQ(fire->pointCount, 64);
    EXPECT_EQ(fire->points[63].pos.x, last.pos.x);
    EXPECT_FALSE(fire->inFlames(VuVec2(0.5f, 0.5f), 0.1f));
}

TEST_F(FireTest, InFlamesSeesOnlyBurningPointsInsideTheRadius)
{
    addPoint(VuVec2(0.0f, 0.0f), 1.0f);
    addPoint(VuVec2(0.5f, 0.0f), 0.0f); // out
    addPoint(VuVec2(-0.5f, 0.0f), 0.06f);
    struct Case
    {
        VuVec2 at;
        float radius;
        bool burning;
    } cases[] = {
        {VuVec2(0.03f, 0.04f), 0.051f, true},
        {VuVec2(0.03f, 0.04f), 0.049f, false},
        {VuVec2(0.0f, 0.0f), 0.0f, false},   // a radius of 0 never sees a flame
        {VuVec2(0.5f, 0.0f), 0.1f, false},   // the point that is out
        {VuVec2(-0.45f, 0.0f), 0.1f, true},  // weak but still burning
        {VuVec2(0.25f, 0.0f), 0.2f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fire->inFlames(c.at, c.radius), c.burning) << c.at.x << " " << c.at.y << " r " << c.radius;
}

TEST_F(FireTest, FireLoopCountsEveryPointOfTheLevel)
{
    for (int i = 0; i < 3; i++)
        fire->spawn(VuVec2(-0.5f + 0.5f * float(i), 0.8f));
    ASSERT_NE(fire->fireChannel, nullptr);
    struct Case
    {
        int state;
        bool out;
        float volume;
    } cases[] = {
        {STATE_PLAY, false, 0.375f},   {STATE_FAILED, false, 0.375f}, {STATE_CLEARED, false, 0.0f},
        {STATE_MENU, false, 0.0f},     {STATE_PAUSE, false, 0.0f},    {STATE_SCRIPTED, false, 0.0f},
        {STATE_PLAY, true, 0.375f},
    };
    for (const Case& c : cases)
    {
        gState = c.state;
        if (c.out)
            for (int i = 0; i < 3; i++)
                fire->points[i].intensity = 0.0f;
        fire->update();
        EXPECT_FLOAT_EQ(fire->fireChannel->getVolume(), c.volume) << c.state;
    }
}

// Play, cleared and failed step the whole fire. A scripted sequence's fires
// (the intro's town) burn, grow and throw their flames, but water does not
// reach them. Everywhere else the fire stands still.
TEST_F(FireTest, OnlyPlayClearedAndFailedMoveTheFireAndASequenceBurnsItsOwn)
{
    struct Case
    {
        int state;
        bool steps;
        bool watered;
    } cases[] = {{STATE_PLAY, true, true},  {STATE_CLEARED, true, true}, {STATE_FAILED, true, true},
                 {STATE_PAUSE, false, false}, {STATE_MENU, false, false}, {STATE_SCRIPTED, true, false}};
    for (const Case& c : cases)
    {
        fire->init();
        FirePoint& p = addPoint(VuVec2(0.0f, 0.5f), 0.5f);
        FirePoint& wet = addPoint(VuVec2(0.6f, 0.5f), 0.5f);
        fluid->bringOutTheDead();
        placeWater(VuVec2(0.6f, 0.5f));
        fire->flames[200].life = 0.5f;
        gState = c.state;
        fire->update();
        EXPECT_EQ(p.intensity > 0.5f, c.steps) << c.state;
        EXPECT_EQ(fire->flames[200].life < 0.5f, c.steps) << c.state;
        EXPECT_EQ(wet.intensity < 0.5f, c.watered) << c.state;
    }
}

TEST_F(FireTest, WaterEveryStepPutsAFullPointOutAfterSeventySteps)
{
    const VuVec2 at(0.2f, 0.4f);
    FirePoint& p = addPoint(at, 1.0f);
    int killed = 0;
    int steps = 0;
    int puffsBefore = 0;
    while (p.intensity > 0.0f && steps < 200)
    {
        fluid->bringOutTheDead();
        int k = placeWater(at + VuVec2(0.03f, -0.04f)); // 0.05 away
        puffsBefore = steam.next;
        fire->update();
        steps++;
        killed += fluid->particles[k].alive ? 0 : 1;
        if (steps == 1)
        {
            EXPECT_FLOAT_EQ(p.intensity, 1.0f - 0.015f + 0.002f);
            EXPECT_FLOAT_EQ(fire->steamVolume, 0.1f);
        }
    }
    EXPECT_EQ(steps, 70);
    EXPECT_EQ(killed, 70);
    EXPECT_EQ(p.intensity, 0.0f);
    EXPECT_EQ(fire->steamVolume, 1.0f);

    // Nobody else burns near: the dudes hear of it and a cloud of 12 puffs
    // follows the one of the hit itself (drawn with probability 0.75).
    ASSERT_EQ(sTakenOut.size(), 1u);
    EXPECT_FLOAT_EQ(sTakenOut[0].x, at.x);
    EXPECT_FLOAT_EQ(sTakenOut[0].y, at.y);
    int puffs = (steam.next - puffsBefore + Smoke::PUFF_COUNT) % Smoke::PUFF_COUNT;
    EXPECT_TRUE(puffs == 12 || puffs == 13) << puffs;
    const SmokePuff& last = steam.puffs[(steam.next + Smoke::PUFF_COUNT - 1) % Smoke::PUFF_COUNT];
    EXPECT_EQ(last.pos.x, at.x);
    EXPECT_GE(last.vel.y, 0.002f);
    EXPECT_LE(last.vel.y, 0.007f);
    EXPECT_LE(fabsf(last.vel.x), 0.0015f);

    // Out for good: the next drop passes untouched.
    fluid->bringOutTheDead();
    int k = placeWater(at);
    fire->update();
    EXPECT_TRUE(fluid->particles[k].alive);
    EXPECT_EQ(p.intensity, 0.0f);
}

TEST_F(FireTest, APointPutOutBesideAnotherFireStaysQuiet)
{
    FirePoint& wet = addPoint(VuVec2(0.0f, 0.4f), 0.11f);
    FirePoint& dry = addPoint(VuVec2(0.1f, 0.4f), 1.0f);
    placeWater(VuVec2(-0.05f, 0.4f)); // beyond the reach of the dry point
    int before = steam.next;
    fire->update();
    EXPECT_EQ(wet.intensity, 0.0f);
    EXPECT_GT(dry.intensity, 0.99f);
    EXPECT_TRUE(sTakenOut.empty());
    EXPECT_LE((steam.next - before + Smoke::PUFF_COUNT) % Smoke::PUFF_COUNT, 1);
}

TEST_F(FireTest, WaterSteamsWithoutSmokeOrFluid)
{
    FirePoint& p = addPoint(VuVec2(0.0f, 0.4f), 0.5f);
    gSmoke = nullptr;
    int k = placeWater(VuVec2(0.0f, 0.41f));
    fire->update();
    EXPECT_FALSE(fluid->particles[k].alive);
    EXPECT_FLOAT_EQ(p.intensity, 0.5f - 0.015f + 0.002f);
    gFluid = nullptr;
    fire->update();
    EXPECT_FLOAT_EQ(p.intensity, 0.5f - 0.015f + 0.004f);
}

TEST_F(FireTest, GrowthFollowsTheLevelSetting)
{
    struct Case
    {
        const char* firegrow;
        float from;
        float after;
    } cases[] = {
        {"1.0", 0.04f, 0.0f},  // below 0.05 after growing: out
        {"1.0", 0.1f, 0.102f}, // a new spread point
        {"1.0", 0.999f, 1.0f},
        {"2.0", 0.1f, 0.104f},
        {"0.0", 0.5f, 0.5f},
        {"1.0", 0.0f, 0.0f},   // out stays out
    };
    for (const Case& c : cases)
    {
        fire->init();
        setLevel("firegrow", c.firegrow);
        FirePoint& p = addPoint(VuVec2(0.0f, 0.5f), c.from);
        fire->update();
        EXPECT_FLOAT_EQ(p.intensity, c.after) << c.firegrow << " " << c.from;
    }
}

TEST_F(FireTest, APointOutsideThePlayAreaGoesOutUnlessItsRockStillFlies)
{
    Body* rockBody = makeBox(-0.04f, -0.04f, 0.04f, 0.04f, {{"pos", "1.5 0.5"}});
    Body* plain = makeBox(-0.04f, -0.04f, 0.04f, 0.04f, {{"pos", "-1.5 0.5"}});
    static int rockTag;
    rockBody->rock = reinterpret_cast<Rock*>(&rockTag);
    sFlyingRock = rockBody->rock;

    fire->spawn(VuVec2(1.5f, 0.5f));
    fire->spawn(VuVec2(-1.5f, 0.5f));
    fire->spawn(VuVec2(0.0f, 1.2f));
    ASSERT_EQ(fire->points[0].body, rockBody);
    ASSERT_EQ(fire->points[1].body, plain);
    fire->update();
    EXPECT_EQ(fire->points[0].intensity, 1.0f);
    EXPECT_EQ(fire->points[1].intensity, 0.0f);
    EXPECT_EQ(fire->points[2].intensity, 0.0f);
    EXPECT_TRUE(sTakenOut.empty()); // not put out by water

    // Once the rock has landed its points go out like any other.
    sFlyingRock = nullptr;
    fire->update();
    EXPECT_EQ(fire->points[0].intensity, 0.0f);
    rockBody->rock = nullptr;
}

TEST_F(FireTest, FireOnABodyFollowsIt)
{
    Body* crate = makeBox(-0.1f, -0.1f, 0.1f, 0.1f, {{"pos", "0.0 0.3"}, {"dynamic", "1"}});
    ASSERT_NE(crate->physBody, nullptr);
    const VuVec2 start(0.05f, 0.42f); // 0.02 above the crate's top
    fire->spawn(start);
    ASSERT_EQ(fire->points[0].body, crate);

    // Let it fall, then turn it a quarter round.
    for (int i = 0; i < 10; i++)
    {
        gPhysWorld->Step(0.024f, 8, 3);
        crate->tick();
    }
    crate->physBody->SetTransform(crate->physBody->GetPosition(), 1.5707964f);
    crate->tick();

    VuVec2 c = crate->pos;
    ASSERT_LT(c.y, 0.25f);
    VuVec2 w = Fire::getWorldPos(fire->points[0]);
    // The body-local offset (0.05, 0.12) turned by 90 degrees.
    EXPECT_NEAR(w.x, c.x - 0.12f, 1e-5f);
    EXPECT_NEAR(w.y, c.y + 0.05f, 1e-5f);
    EXPECT_TRUE(fire->inFlames(w, 0.01f));
    EXPECT_FALSE(fire->inFlames(start, 0.01f));

    // Water meets it where it is now.
    int k = placeWater(w);
    fire->update();
    EXPECT_FALSE(fluid->particles[k].alive);
}

TEST_F(FireTest, SpreadLightsANearbyBurnableBody)
{
    Body* floor = makeBox(-1.0f, -0.2f, 1.0f, 0.0f, {{"burnable", "1"}});
    addPoint(VuVec2(0.0f, 0.04f), 1.0f);
    ASSERT_TRUE(updateUntilPoints(2, 2000));
    const FirePoint& n = fire->points[1];
    EXPECT_EQ(n.body, floor);
    EXPECT_FLOAT_EQ(n.intensity, 0.1f);
    EXPECT_NEAR(n.normal.x, 0.0f, 1e-5f);
    EXPECT_NEAR(n.normal.y, 1.0f, 1e-5f);
    VuVec2 w = Fire::getWorldPos(n);
    EXPECT_NEAR(w.y, 0.005f, 1e-5f); // just off the floor's surface
    EXPECT_LE(fabsf(w.x), 0.05f);
    EXPECT_GE((w - VuVec2(0.0f, 0.04f)).length(), 0.035f);

    // The new point grows like any other, and keeps its distance from the
    // others as the fire walks along the floor.
    fire->update();
    EXPECT_NEAR(n.intensity, 0.102f, 1e-6f);
    updateUntilPoints(8, 4000);
    for (int i = 1; i < fire->pointCount; i++)
    {
        EXPECT_EQ(fire->points[i].body, floor);
        EXPECT_NEAR(Fire::getWorldPos(fire->points[i]).y, 0.005f, 1e-5f);
        for (int j = 1; j < i; j++)
            EXPECT_GE((Fire::getWorldPos(fire->points[i]) - Fire::getWorldPos(fire->points[j])).length(), 0.035f);
    }
}

TEST_F(FireTest, SpreadNeedsStrengthSpeedAndABurnableBody)
{
    struct Case
    {
        const char* firespeed;
        const char* burnable;
        float intensity;
        bool spreads;
    } cases[] = {
        {"0.5", "1", 1.0f, false}, // 0.5 * intensity is never above 0.5
        {"1.0", "1", 0.5f, false},
        {"1.0", "1", 0.52f, true},
        {"1.0", "0", 1.0f, false},
        {"2.0", "1", 0.3f, true},
    };
    for (const Case& c : cases)
    {
        gWorld->clear();
        addMaterial("wood", 2.0f, 0.4f, 0.1f);
        makeBox(-1.0f, -0.2f, 1.0f, 0.0f, {{"burnable", c.burnable}});
        fire->init();
        setLevel("firespeed", c.firespeed);
        setLevel("firegrow", "0.0");
        addPoint(VuVec2(0.0f, 0.04f), c.intensity);
        EXPECT_EQ(updateUntilPoints(2, 1500), c.spreads) << c.firespeed << " " << c.burnable << " " << c.intensity;
    }
}

TEST_F(FireTest, SpreadStopsAtSixtyFourPoints)
{
    makeBox(-1.0f, -0.2f, 1.0f, 0.0f, {{"burnable", "1"}});
    for (int i = 0; i < 62; i++)
        addPoint(VuVec2(-1.2f + 0.03f * float(i), 0.9f), 1.0f); // far above anything
    addPoint(VuVec2(0.0f, 0.04f), 1.0f);
    ASSERT_TRUE(updateUntilPoints(64, 3000));
    EXPECT_EQ(fire->pointCount, 64);
    for (int i = 0; i < 1000; i++)
        fire->update();
    EXPECT_EQ(fire->pointCount, 64);
    fire->spawn(VuVec2(0.5f, 0.5f));
    EXPECT_EQ(fire->pointCount, 64);
}

TEST_F(FireTest, AFlyingRockNeitherSpreadsNorGoesOut)
{
    Body* rockBody = makeBox(-0.04f, -0.04f, 0.04f, 0.04f, {{"pos", "0.0 0.1"}, {"burnable", "1"}});
    makeBox(-1.0f, -0.2f, 1.0f, 0.0f, {{"burnable", "1"}});
    static int rockTag;
    rockBody->rock = reinterpret_cast<Rock*>(&rockTag);
    sFlyingRock = rockBody->rock;
    fire->spawn(VuVec2(0.0f, 0.1f));
    ASSERT_EQ(fire->points[0].body, rockBody);
    for (int i = 0; i < 1000; i++)
        fire->update();
    EXPECT_EQ(fire->pointCount, 1);
    sFlyingRock = nullptr;
    EXPECT_TRUE(updateUntilPoints(2, 2000));
    rockBody->rock = nullptr;
}

TEST_F(FireTest, BurningPointsThrowFlamesAndEmbers)
{
    const VuVec2 at(0.1f, 0.3f);
    addPoint(at, 1.0f);
    for (int i = 0; i < 300; i++)
        fire->update();
    int flames = 0;
    for (const FlameParticle& f : fire->flames)
    {
        if (f.life <= 0.0f)
            continue;
        flames++;
        EXPECT_GE(f.tex, 0);
        EXPECT_LE(f.tex, 3);
        EXPECT_LE(fabsf(f.spin), 4.0f);
        EXPECT_GE(f.size, 0.1f - 1e-6f);
        EXPECT_LE(f.size, 0.12f + 1e-6f);
        EXPECT_LE(f.life, 1.0f - 0.016f + 1e-6f);
        // Rising at about 0.003 a step, wavering by 0.001.
        EXPECT_NEAR((f.vel - VuVec2(0.0f, 0.003f)).length(), 0.001f, 1e-6f);
        // Started within 0.01 of the point and moved by its velocity since.
        int age = int(lroundf((1.0f - f.life) / 0.016f));
        VuVec2 from = f.pos - f.vel * float(age);
        EXPECT_LE((from - at).length(), 0.01f + 1e-4f);
    }
    // A flame lives about a second (62 steps) and comes with chance 0.2.
    EXPECT_GT(flames, 4);
    EXPECT_LT(flames, 30);
    // Embers come with chance 0.02.
    EXPECT_GT(fire->emberCursor, 0);
    for (const EmberParticle& e : fire->embers)
    {
        if (e.life <= 0.0f)
            continue;
        EXPECT_GE(e.tex, 0);
        EXPECT_LE(e.tex, 3);
        EXPECT_LE(e.life, 4.0f);
    }

    // A point that is out throws nothing.
    fire->init();
    addPoint(at, 0.0f);
    int cursor = fire->flameCursor;
    int emberCursor = fire->emberCursor;
    for (int i = 0; i < 100; i++)
        fire->update();
    EXPECT_EQ(fire->flameCursor, cursor);
    EXPECT_EQ(fire->emberCursor, emberCursor);
}

TEST_F(FireTest, RingsWrapAndEverySpriteMoves)
{
    fire->flameCursor = 255;
    fire->emberCursor = 255;
    // Forty full points throw about eight flames a step.
    for (int i = 0; i < 40; i++)
        addPoint(VuVec2(-0.8f + 0.04f * float(i), 0.6f), 1.0f);
    FlameParticle& old = fire->flames[100];
    old.life = 0.5f;
    old.pos = VuVec2(0.0f, 0.0f);
    old.vel = VuVec2(0.001f, 0.002f);
    EmberParticle& ember = fire->embers[100];
    ember.life = 0.5f;
    ember.pos = VuVec2(0.0f, 0.0f);
    ember.vel = VuVec2(0.0f, 0.001f);
    setLevel("firespeed", "0.0");
    fire->update();
    EXPECT_LT(fire->flameCursor, 40); // wrapped past 255
    EXPECT_GT(fire->flames[255].life, 0.0f);
    EXPECT_FLOAT_EQ(old.life, 0.5f - 0.016f);
    EXPECT_FLOAT_EQ(old.pos.x, 0.001f);
    EXPECT_FLOAT_EQ(old.pos.y, 0.002f);
    EXPECT_FLOAT_EQ(ember.life, 0.5f - 0.016f);
    EXPECT_FLOAT_EQ(ember.pos.y, 0.001f);
    EXPECT_NEAR((ember.vel - VuVec2(0.0f, 0.001f)).length(), 0.0002f, 1e-6f);
}

TEST_F(FireTest, TheTopmostRandomNumberStillPicksAFlameQuarter)
{
    // With this seed the first draw lights a flame and the sixth, its
    // quarter, is one of rand()'s largest values, which VuRnd(0, 4) turns
    // into 4 itself.
    srand(66130807u);
    for (int i = 0; i < 5; i++)
        rand();
    ASSERT_EQ(VuRnd(0, 4), 4) << "the C library's generator differs";

    gFluid = nullptr; // no water test draws
    addPoint(VuVec2(0.0f, 0.5f), 1.0f);
    srand(66130807u);
    fire->update();
    ASSERT_EQ(fire->flameCursor, 1);
    EXPECT_EQ(fire->flames[0].tex, 3);
}

// The corners and alpha of quad q of a batch.
struct Quad
{
    VuVec2 corner[4];
    float u[4];
    float v[4];
    int alpha;
};

Quad quadOf(const ParticleRenderer& batch, int q)
{
    Quad out;
    const unsigned char* base = batch.getVertices().getStorage() + q * 4 * ParticleRenderer::VERTEX_STRIDE;
    for (int c = 0; c < 4; c++)
    {
        const unsigned char* p = base + c * ParticleRenderer::VERTEX_STRIDE;
        memcpy(&out.corner[c].x, p, 4);
        memcpy(&out.corner[c].y, p + 4, 4);
        out.u[c] = p[8];
        out.v[c] = p[9];
    }
    out.alpha = base[10];
    return out;
}

TEST_F(FireTest, BatchesTakeFlamesEmbersAndGlows)
{
    VuRenderer renderer;
    renderer.resetState();
    addPoint(VuVec2(0.2f, 0.3f), 0.5f);
    addPoint(VuVec2(-0.2f, 0.3f), 0.0f);
    // Slot 0 is a big flame, slot 1 a small one; slot 2 is fresh (life 1).
    FlameParticle* f = fire->flames;
    f[0] = FlameParticle{VuVec2(0.0f, 0.5f), VuVec2(), 0.5f, 2.0f, 1, 0.1f};
    f[1] = FlameParticle{VuVec2(0.1f, 0.5f), VuVec2(), 0.8f, -1.0f, 3, 0.1f};
    f[2] = FlameParticle{VuVec2(0.3f, 0.5f), VuVec2(), 1.0f, 0.0f, 2, 0.1f};
    f[3] = FlameParticle{VuVec2(0.3f, 0.5f), VuVec2(), 0.01f, 0.0f, 7, 0.1f}; // a stray quarter
    fire->embers[5] = EmberParticle{VuVec2(-0.1f, 0.2f), VuVec2(), 2, 0.5f};
    fire->render(&renderer);

    ASSERT_EQ(fire->glowRenderer.getCount(), 2);
    Quad glow = quadOf(fire->glowRenderer, 0);
    EXPECT_NEAR(glow.corner[2].x - 0.2f, 0.06f, 1e-6f);
    EXPECT_EQ(glow.alpha, 255);
    Quad outGlow = quadOf(fire->glowRenderer, 1);
    EXPECT_EQ(outGlow.corner[0].x, outGlow.corner[2].x);

    ASSERT_EQ(fire->bigFlameRenderer.getCount(), 1);
    Quad big = quadOf(fire->bigFlameRenderer, 0);
    float r = 1.3f * 0.1f * 0.5f;
    float a = -(0.5f * 2.0f);
    EXPECT_NEAR(big.corner[0].x, r * cosf(a), 1e-6f);
    EXPECT_NEAR(big.corner[0].y, 0.48f + r * sinf(a), 1e-6f);
    EXPECT_EQ(big.alpha, 191);
    const float quarter1[8] = {128, 128, 255, 128, 255, 255, 128, 255};
    for (int c = 0; c < 4; c++)
    {
        EXPECT_EQ(big.u[c], quarter1[2 * c]);
        EXPECT_EQ(big.v[c], quarter1[2 * c + 1]);
    }

    // Small flames: slots 1, 2 and 3, then the ember.
    ASSERT_EQ(fire->flameRenderer.getCount(), 4);
    Quad small = quadOf(fire->flameRenderer, 0);
    float rs = 0.1f * 0.2f;
    EXPECT_NEAR(small.corner[0].x, 0.1f + rs * cosf(-0.8f), 1e-6f);
    EXPECT_NEAR(small.corner[0].y, 0.48f + rs * sinf(-0.8f), 1e-6f);
    EXPECT_EQ(small.alpha, 204);
    EXPECT_EQ(small.u[0], 128);
    EXPECT_EQ(small.v[0], 0);
    Quad fresh = quadOf(fire->flameRenderer, 1);
    EXPECT_EQ(fresh.corner[0].x, fresh.corner[2].x); // no size yet
    EXPECT_EQ(fresh.alpha, 255);
    Quad stray = quadOf(fire->flameRenderer, 2);
    EXPECT_EQ(stray.alpha, 7); // life held at 0.03
    EXPECT_EQ(stray.u[0], 128);
    EXPECT_EQ(stray.v[0], 0);
    Quad ember = quadOf(fire->flameRenderer, 3);
    EXPECT_NEAR(ember.corner[2].x + 0.1f, 0.007f, 1e-6f);
    EXPECT_EQ(ember.alpha, 127);
    EXPECT_EQ(ember.u[0], 0);
    EXPECT_EQ(ember.v[0], 128);
}

TEST_F(FireTest, SteamFadesWhilePlaying)
{
    VuRenderer renderer;
    renderer.resetState();
    ASSERT_NE(fire->steamChannel, nullptr);
    struct Case
    {
        int state;
        float before;
        float after;
    } cases[] = {
        {STATE_PLAY, 0.5f, 0.47f}, {STATE_PLAY, 0.02f, 0.0f}, {STATE_PAUSE, 0.5f, 0.0f}, {STATE_CLEARED, 1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        gState = c.state;
        fire->steamVolume = c.before;
        fire->render(&renderer);
        EXPECT_FLOAT_EQ(fire->steamVolume, c.after) << c.state;
        EXPECT_FLOAT_EQ(fire->steamChannel->getVolume(), c.after) << c.state;
    }
}

class FireDrawTest : public FireTest
{
protected:
    void SetUp() override
    {
        FireTest::SetUp();
        if (HasFatalFailure())
            return;
        support::startOrthoScene(viewport, renderer); // the frame shows x and y from -1 to 1
    }

    // The pixel at a world point.
    gfxtest::Rgba at(const std::vector<unsigned char>& fb, float x, float y)
    {
        int px = int((x + 1.0f) * 0.5f * gfxtest::FB_SIZE);
        int py = int((y + 1.0f) * 0.5f * gfxtest::FB_SIZE);
        return gfxtest::pixelAt(fb, px, py);
    }

    VuViewport viewport;
    VuRenderer renderer;
};

TEST_F(FireDrawTest, AFlameStandsUprightInItsQuarter)
{
    // A small flame of quarter 0 turned so that its quad stands square and
    // upright, filling x and y from -0.5 to 0.5.
    FlameParticle& f = fire->flames[1];
    f.pos = VuVec2(0.0f, 0.02f);
    f.life = 0.5f;
    f.spin = -4.712389f; // angle -3/4 pi: corner 0 at the lower left
    f.tex = 0;
    f.size = 2.0f * 0.70710678f;
    fire->render(&renderer);
    ASSERT_EQ(fire->flameRenderer.getCount(), 1);
    Quad q = quadOf(fire->flameRenderer, 0);
    const float quarter0[8] = {0, 0, 127, 0, 127, 127, 0, 127};
    for (int c = 0; c < 4; c++)
    {
        EXPECT_EQ(q.u[c], quarter0[2 * c]);
        EXPECT_EQ(q.v[c], quarter0[2 * c + 1]);
    }
    EXPECT_NEAR(q.corner[0].x, -0.5f, 1e-5f);
    EXPECT_NEAR(q.corner[0].y, -0.5f, 1e-5f);
    EXPECT_EQ(renderer.getCachedState().shader, &mResources->shaderSmoke);
    EXPECT_EQ(renderer.getCachedState().blendMode, BLEND_ADD);

    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    // The texel there times (1, 0.5, 0.5), added at its alpha times 127/255.
    struct Spot
    {
        float fx, fy; // across the quad, 0..1
        bool lit;
    } spots[] = {{0.5f, 0.5f, true}, {0.35f, 0.3f, true}, {0.65f, 0.3f, true},
                 {0.35f, 0.85f, false}, {0.65f, 0.85f, false}, {0.05f, 0.5f, false}};
    for (const Spot& s : spots)
    {
        gfxtest::Rgba p = at(fb, -0.5f + s.fx, -0.5f + s.fy);
        if (s.lit)
        {
            EXPECT_GT(p.r, 60) << s.fx << " " << s.fy;
            EXPECT_GT(p.r, p.g) << s.fx << " " << s.fy;
            EXPECT_GE(p.g, p.b) << s.fx << " " << s.fy;
        }
        else
        {
            EXPECT_LT(p.r, 8) << s.fx << " " << s.fy;
        }
    }
    // The centre texel is (255, 218, 138, 255).
    gfxtest::Rgba c = at(fb, 0.0f, 0.0f);
    EXPECT_NEAR(c.r, 127, 12);
    EXPECT_NEAR(c.g, 218 * 0.5f * 127 / 255, 12);
    // Nothing outside the quad.
    EXPECT_EQ(at(fb, 0.7f, 0.7f).r, 0);
}

TEST_F(FireDrawTest, GlowsAndBigFlamesShowInTheirColours)
{
    fire->points[0] = FirePoint{VuVec2(-0.5f, -0.5f), VuVec2(0.0f, 1.0f), 1.0f, nullptr};
    fire->pointCount = 1;
    FlameParticle& big = fire->flames[0];
    big.pos = VuVec2(0.5f, 0.52f);
    big.life = 0.2f; // alpha 76
    big.spin = 2.0f;
    big.tex = 2;
    big.size = 0.6f;
    fire->render(&renderer);
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();

    // Glow: (1, 0.9, 0.5) at 0.12 times the blob's alpha near its centre.
    gfxtest::Rgba g = at(fb, -0.5f, -0.5f);
    EXPECT_GT(g.r, 12);
    EXPECT_LT(g.r, 32);
    EXPECT_NEAR(g.g, g.r * 0.9f, 2);
    EXPECT_NEAR(g.b, g.r * 0.5f, 2);
    EXPECT_EQ(at(fb, -0.5f, -0.3f).r, 0); // beyond its 0.12

    // Big flame: blended in (0.7, 0.5, 0.1), faint.
    gfxtest::Rgba b = at(fb, 0.5f, 0.5f);
    EXPECT_GT(b.r, 4);
    EXPECT_LT(b.r, 60);
    EXPECT_GT(b.r, b.g);
    EXPECT_GT(b.g, b.b);
    EXPECT_EQ(at(fb, 0.0f, 0.0f).r, 0);
}

} // namespace

// The one test of a point still burning, which the rules' "fires out", the
// frame trace and the fire's own growth share: above 0 only, and only the
// points counted. Needs no fire, so no GL.
TEST(FirePointsTest, CountsThePointsThatStillBurn)
{
    FirePoint points[5] = {};
    float const intensity[5] = { 0.5f, 0.0f, -0.25f, 1.0f, 0.01f };
    for (int i = 0; i < 5; i++)
        points[i].intensity = intensity[i];
    EXPECT_EQ(Fire::burningCount(points, 5), 3);
    EXPECT_EQ(Fire::burningCount(points, 3), 1);
    EXPECT_EQ(Fire::burningCount(points, 0), 0);
    EXPECT_FALSE(points[1].burning());
    EXPECT_FALSE(points[2].burning());
    EXPECT_TRUE(points[4].burning());
}
