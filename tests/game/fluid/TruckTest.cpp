#include "game/fluid/Truck.h"

#include "audio/VuAudioBuffer.h"
#include "audio/VuAudioChannel.h"
#include "base/VuFileInputStream.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/GameTestSupport.h"
#include "game/TouchControl.h"
#include "game/fluid/Fluid.h"
#include "game/resources/Snd.h"
#include "game/world/World.h"
#include "gfx/VuPngDecoder.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "platform/ios/ScreenViewport.h"
#include "support/LevelPhysics.h"
#include "support/PlayArea.h"
#include "support/RenderScene.h"
#include "support/SharedResources.h"
#include "support/SoundScene.h"
#include "support/TestDevice.h"

#include <box2d/box2d.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
const float kHalfPi = 1.5707964f;

using CheckoutDevice = support::TestDevice;

// A level with flat ground whose top is y = -0.5 under the truck's place, a
// fluid, a sound manager on a loopback device, the shared render resources
// and an orthographic view from -1 to 1 moved so that the truck's chassis
// stands at the centre.
class TruckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        gDevice = &mDevice;
        support::setGamePlayArea();
        gWaterSmoke = nullptr;
        gTime = 0.0f;
        ASSERT_TRUE(support::startLoopbackSnd(mSnd));
        mResources.start();

        support::startLevelPhysics(support::BODIES_MAY_SLEEP);
        srand(11);
        gFluid = new (VU_MEM_DEFAULT) Fluid(false);
        gFluid->init(VuVec2(0.0f, 0.0f));
        gState = STATE_PLAY;

        support::orthoView(mViewport);
        gViewport = &mViewport;
    }

    void TearDown() override
    {
        VU_DELETE(mTruck);
        VU_DELETE(gFluid);
        support::stopLevelPhysics();
        mResources.stop();
    }

    // A static box in the physics world, turned by angle about its centre.
    void ground(float cx, float cy, float hx, float hy, float angle = 0.0f)
    {
        b2BodyDef def;
        b2Body* body = gPhysWorld->CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(hx, hy, b2Vec2(cx, cy), angle);
        body->CreateFixture(&shape, 0.0f);
    }

    Truck* makeTruck(char const* fluidconf = "0")
    {
        gWorld->properties.setString("fluidconf", fluidconf);
        mTruck = new (VU_MEM_DEFAULT) Truck;
        mTruck->init();
        return mTruck;
    }

    // The truck standing still at its target, boom and aim settled.
    Truck* settledTruck(char const* fluidconf = "0")
    {
        ground(0.0f, -1.0f, 3.0f, 0.5f);
        Truck* t = makeTruck(fluidconf);
        t->pos = t->targetPos;
        for (int i = 0; i < 200; i++)
            t->update();
        return t;
    }

    gametest::GlobalsGuard mGuard;
    CheckoutDevice mDevice;
    Snd mSnd;
    support::SharedResources mResources;
    VuViewport mViewport;
    Truck* mTruck = nullptr;
};
} // namespace

TEST_F(TruckTest, ParticlesLeftFollowTheLevelBudget)
{
    EXPECT_EQ(getParticlesLeft(), 5000);
    gFluid->emit(VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f)); // a burst of four
    EXPECT_EQ(getParticlesLeft(), 4996);
    gWorld->properties.setString("amountloose", "10");
    gFluid->emit(VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f));
    gFluid->emit(VuVec2(0.0f, 0.0f), VuVec2(0.0f, 0.0f));
    EXPECT_EQ(getParticlesLeft(), -2); // a burst overshoots
    gFluid->init(VuVec2(0.0f, 0.0f));
    EXPECT_EQ(getParticlesLeft(), 10);
}

TEST_F(TruckTest, InitStandsOnTheGroundAndDrivesInAlongIt)
{
    struct Case
    {
        float angle; // of the ground box
    } cases[] = { { 0.0f }, { 0.2f }, { -0.3f } };
    for (Case const& c : cases)
    {
        VU_DELETE(gPhysWorld);
        gPhysWorld = new (VU_MEM_DEFAULT) b2World(b2Vec2(0.0f, -10.0f));
        // A box whose top edge passes through (-1.1, -0.5) at the given slope.
        VuVec2 n(-sinf(c.angle), cosf(c.angle));
        ground(-1.1f - 0.5f * n.x, -0.5f - 0.5f * n.y, 3.0f, 0.5f, c.angle);
        VU_DELETE(mTruck);
        Truck* t = makeTruck();
        VuVec2 hit(-1.1f, -0.5f);
        // The ray goes straight down; on a slope through (-1.1, -0.5) it
        // hits at that very point.
        EXPECT_NEAR(t->targetPos.x, hit.x, 1e-4f) << c.angle;
        EXPECT_NEAR(t->targetPos.y, hit.y + 0.065f, 1e-4f) << c.angle;
        EXPECT_NEAR(t->pos.x, t->targetPos.x - 0.5f * n.y, 1e-4f) << c.angle;
        EXPECT_NEAR(t->pos.y, t->targetPos.y + 0.5f * n.x, 1e-4f) << c.angle;
        EXPECT_NEAR(t->parts[0].angle, c.angle, 1e-4f) << c.angle;
        EXPECT_EQ(t->parts[0].pos.x, t->pos.x);
        EXPECT_EQ(t->boomLength, 1.6f);
        EXPECT_EQ(t->targetHeight, 0.5f);
        EXPECT_FALSE(t->emitting);
        EXPECT_FALSE(t->twoHoses);
        for (int i = 0; i < Truck::PART_COUNT; i++)
            EXPECT_EQ(t->partList[i], &t->parts[i]);
    }
}

TEST_F(TruckTest, WithoutGroundTheTruckStandsUprightAtTheOrigin)
{
    Truck* t = makeTruck();
    EXPECT_EQ(t->pos.x, 0.0f);
    EXPECT_EQ(t->pos.y, 0.0f);
    EXPECT_EQ(t->targetPos.x, 0.0f);
    EXPECT_EQ(t->targetPos.y, 0.0f);
    EXPECT_NEAR(t->parts[0].angle, 0.0f, 1e-6f);
}

TEST_F(TruckTest, PartsComeFromTheTables)
{
    Truck* t = makeTruck();
    Truck::Part const& chassis = t->parts[0];
    EXPECT_EQ(chassis.parent, nullptr);
    EXPECT_NEAR(chassis.pivot.x, 195 * 0.65f / 255, 1e-6f);
    EXPECT_NEAR(chassis.pivot.y, (1 - 234 / 255.0f) * 0.65f, 1e-6f);
    EXPECT_NEAR(chassis.uvMin.x, 130 / 255.0f, 1e-6f);
    EXPECT_NEAR(chassis.uvMin.y, 1 - 193 / 255.0f, 1e-6f);
    EXPECT_NEAR(chassis.uvMax.y, 0.0f, 1e-6f);
    EXPECT_NEAR(chassis.quadMax.x, (255 - 195) * 0.65f / 255, 1e-6f);
    Truck::Part const& nozzle = t->parts[7];
    EXPECT_EQ(nozzle.parent, &t->parts[6]);
    EXPECT_EQ(t->parts[4].parent, &t->parts[3]);
    EXPECT_EQ(t->parts[8].parent, &t->parts[0]);
    // Where the nozzle's pivot sits in segment 4's frame.
    EXPECT_NEAR(nozzle.attach.x, (152 - 151) * 0.65f / 255, 1e-6f);
    EXPECT_NEAR(nozzle.attach.y, (113 - 6) * 0.65f / 255, 1e-6f);
    // Ten parts, the four arms in two pieces each (so that they can be drawn in).
    EXPECT_EQ(t->ib.getCount(), 84);
}

TEST_F(TruckTest, DrivesInAtFullSpeedThenSlowsDown)
{
    Truck* t = makeTruck();
    t->pos = VuVec2(-0.5f, 0.0f);
    t->targetPos = VuVec2(0.0f, 0.0f);
    float wheel = t->wheelAngle;
    int fullSteps = 0;
    while (t->targetPos.x - t->pos.x > 0.0501f)
    {
        float before = t->pos.x;
        t->update();
        EXPECT_NEAR(t->pos.x - before, 0.005f, 1e-6f);
        EXPECT_NEAR(wheel - t->wheelAngle, 0.07f, 1e-5f);
        wheel = t->wheelAngle;
        fullSteps++;
        ASSERT_LT(fullSteps, 200);
    }
    EXPECT_EQ(fullSteps, 90);
    for (int i = 0; i < 5; i++)
    {
        float gap = t->targetPos.x - t->pos.x;
        t->update();
        EXPECT_NEAR(t->targetPos.x - t->pos.x, 0.9f * gap, 1e-6f);
    }
    // Backwards the wheels turn the same way.
    t->targetPos = VuVec2(-1.0f, 0.0f);
    wheel = t->wheelAngle;
    t->update();
    EXPECT_NEAR(wheel - t->wheelAngle, 0.07f, 1e-5f);
}

TEST_F(TruckTest, AimIsClampedAndEased)
{
    Truck* t = makeTruck();
    t->targetAngle = 3.0f;
    t->update();
    EXPECT_EQ(t->targetAngle, kHalfPi);
    EXPECT_NEAR(t->aimAngle, 0.6f * kHalfPi, 1e-6f);
    t->update();
    EXPECT_NEAR(t->aimAngle, 0.84f * kHalfPi, 1e-6f);
    t->targetAngle = -3.0f;
    t->update();
    EXPECT_EQ(t->targetAngle, -kHalfPi);
    // The nozzle's drawn angle follows the aim with the wobble and a tilt.
    EXPECT_NEAR(t->parts[7].angle, t->aimAngle + 0.8f * t->wobble - 0.1f, 1e-5f);
}

TEST_F(TruckTest, BoomRaisesTheNozzleToTheTargetHeight)
{
    Truck* t = settledTruck();
    EXPECT_NEAR(t->parts[7].pos.y, 0.5f, 0.011f);
    t->targetHeight = 0.2f;
    for (int i = 0; i < 300; i++)
        t->update();
    EXPECT_NEAR(t->parts[7].pos.y, 0.2f, 0.011f);
    EXPECT_EQ(t->boomFade, 0.0f); // at rest again
}

TEST_F(TruckTest, BoomStopsAtItsBoundsAndTheSqueakFades)
{
    Truck* t = settledTruck();
    struct Case
    {
        float target;
        float bound;
    } cases[] = { { 5.0f, 0.3f }, { -5.0f, 2.8f } };
    for (Case const& c : cases)
    {
        t->targetHeight = c.target;
        bool rose = false;
        for (int i = 0; i < 400; i++)
        {
            t->update();
            rose = rose || t->boomFade > 0.0f;
        }
        EXPECT_TRUE(rose) << c.target;
        EXPECT_EQ(t->boomLength, c.bound) << c.target;
        EXPECT_EQ(t->boomFade, 0.0f) << c.target;
        EXPECT_GT(fabsf(t->parts[7].pos.y - c.target), 1.0f) << c.target;
    }
}

TEST_F(TruckTest, EmitsThroughTheNozzleIntoTheFluid)
{
    Truck* t = settledTruck();
    t->targetAngle = 0.4f;
    for (int i = 0; i < 40; i++)
        t->update();
    int before = gFluid->count;
    t->emitting = true;
    t->update();
    EXPECT_EQ(gFluid->count, before + 4);
    EXPECT_EQ(getParticlesLeft(), 5000 - 4);
    EXPECT_TRUE(t->hoses[0].spraying);
    EXPECT_NE(t->wobble, 0.0f); // the recoil
    for (int i = before; i < gFluid->count; i++)
    {
        VuVec2 v = gFluid->velocities[i];
        EXPECT_NEAR(v.length(), 0.05f, 1e-6f);
        EXPECT_NEAR(atan2f(v.y, v.x), 0.4f, 0.0251f);
    }
}

TEST_F(TruckTest, EmissionSpeedFallsWhenTheTankRunsLow)
{
    Truck* t = settledTruck();
    struct Case
    {
        int left;
        float speed;
    } cases[] = { { 5000, 0.05f }, { 400, 0.05f }, { 399, 0.049925f }, { 1, 0.020075f } };
    for (Case const& c : cases)
    {
        gFluid->totalEmitted = 5000 - c.left;
        int before = gFluid->count;
        t->emit();
        ASSERT_EQ(gFluid->count, before + 4) << c.left;
        EXPECT_NEAR(gFluid->velocities[before].length(), c.speed, 1e-6f) << c.left;
        // Emitted just below the nozzle's pivot, within the burst's scatter.
        VuVec2 d = gFluid->particles[before].pos - (t->parts[7].pos - VuVec2(0.0f, 0.01f));
        EXPECT_LE(d.length(), 0.0201f) << c.left;
    }
}

TEST_F(TruckTest, NoWaterOrNotPlayingStopsTheSpray)
{
    Truck* t = settledTruck();
    EXPECT_TRUE(t->canEmit());
    gFluid->totalEmitted = 5000;
    EXPECT_FALSE(t->canEmit());
    int before = gFluid->count;
    t->emitting = true;
    t->update();
    EXPECT_FALSE(t->emitting);
    EXPECT_EQ(gFluid->count, before);

    gFluid->totalEmitted = 0;
    gState = STATE_CLEARED;
    EXPECT_FALSE(t->canEmit());
    t->emitting = true;
    t->targetHeight = 0.1f;
    t->targetAngle = 1.0f;
    t->update();
    EXPECT_FALSE(t->emitting);
    EXPECT_EQ(t->boomFade, 0.0f);
    EXPECT_EQ(t->aimFade, 0.0f);
    // Driving, aiming and the kinematics continue.
    EXPECT_NEAR(t->aimAngle, 0.6f, 1e-5f);
    EXPECT_EQ(t->boomChannel->getBuffer(), nullptr);
    EXPECT_FALSE(t->boomChannel->isPlaying());
}

TEST_F(TruckTest, MotionSoundsFollowTheFades)
{
    Truck* t = settledTruck();
    ASSERT_NE(t->boomChannel, nullptr);
    ASSERT_NE(t->squeakSound, nullptr);
    ASSERT_NE(t->aimSound, nullptr);
    EXPECT_EQ(t->boomChannel->getBuffer(), nullptr);

    // Turning only: the aim sound at pitch 1.
    t->targetAngle = 1.0f;
    t->update();
    EXPECT_EQ(t->boomChannel->getBuffer(), t->aimSound);
    EXPECT_TRUE(t->boomChannel->isPlaying());
    EXPECT_EQ(t->boomChannel->getPitch(), 1.0f);
    EXPECT_NEAR(t->boomChannel->getVolume(), 0.1f, 1e-6f);

    // Both moving by the same amount: the squeak wins the tie.
    t->targetHeight = 0.1f;
    t->aimFade = 0.0f;
    t->boomFade = 0.0f;
    t->update();
    EXPECT_EQ(t->boomFade, t->aimFade);
    EXPECT_GT(t->boomFade, 0.0f);
    EXPECT_EQ(t->boomChannel->getBuffer(), t->squeakSound);
    EXPECT_NEAR(t->boomChannel->getPitch(), 0.8f + 0.1f * t->boomLength, 1e-6f);
    EXPECT_NEAR(t->boomChannel->getVolume(), t->boomFade, 1e-6f);

    // Still: silence and no buffer.
    t->targetHeight = t->parts[7].pos.y;
    t->targetAngle = t->aimAngle;
    for (int i = 0; i < 200; i++)
        t->update();
    EXPECT_EQ(t->boomChannel->getBuffer(), nullptr);
    EXPECT_FALSE(t->boomChannel->isPlaying());
}

TEST_F(TruckTest, SprayLoopIsLoudOnlyWhileSprayingInPlay)
{
    Truck* t = settledTruck();
    ASSERT_NE(t->sprayChannel, nullptr);
    EXPECT_TRUE(t->sprayChannel->isLooping());
    EXPECT_TRUE(t->sprayChannel->isPlaying());
    EXPECT_EQ(t->sprayChannel->getBuffer(), t->spraySound);
    VuRenderer renderer;
    renderer.setViewport(mViewport);
    struct Case
    {
        int state;
        bool emitting;
        float volume;
    } cases[] = { { STATE_PLAY, true, 0.5f }, { STATE_PLAY, false, 0.0f }, { STATE_PAUSE, true, 0.0f } };
    for (Case const& c : cases)
    {
        gState = c.state;
        t->emitting = c.emitting;
        t->render(&renderer);
        EXPECT_EQ(t->sprayChannel->getVolume(), c.volume) << c.state;
        // What the device mixes once the gain change has ramped in: the
        // hiss, or silence.
        audiotest::render(mSnd.audio.getDevice(), 4096);
        std::vector<short> out = audiotest::render(mSnd.audio.getDevice(), 4096);
        int peak = 0;
        for (short v : out)
            peak = std::max(peak, std::abs(int(v)));
        if (c.volume > 0.0f)
            EXPECT_GT(peak, 1000) << c.state;
        else
            EXPECT_LE(peak, 2) << c.state; // the mixer's dither
    }
}

TEST_F(TruckTest, HintsFadeInAndOut)
{
    Truck* t = settledTruck();
    VuRenderer renderer;
    renderer.setViewport(mViewport);
    t->boomHandleHeld = true;
    for (int i = 0; i < 12; i++)
        t->render(&renderer);
    EXPECT_EQ(t->boomHintAlpha, 1.0f);
    EXPECT_EQ(t->aimHintAlpha, 0.0f);
    t->boomHandleHeld = false;
    t->aimHandleHeld = true;
    for (int i = 0; i < 9; i++)
    {
        t->render(&renderer);
        EXPECT_GT(t->boomHintAlpha, 0.0f) << i;
    }
    t->render(&renderer);
    EXPECT_LE(t->boomHintAlpha, 1e-6f);
    EXPECT_GT(t->aimHintAlpha, 0.99f);
}

TEST_F(TruckTest, OneHoseOrTwoByTheFluidConfiguration)
{
    struct Case
    {
        char const* conf;
        bool two;
        int vertices;
    } cases[] = { { "0", false, 56 }, { "1", true, 52 }, { "3", true, 52 } };
    for (Case const& c : cases)
    {
        VU_DELETE(mTruck);
        Truck* t = settledTruck(c.conf);
        EXPECT_EQ(t->twoHoses, c.two) << c.conf;
        EXPECT_EQ(t->hoses[1].format.getFieldCount() != 0, c.two) << c.conf;
        VuRenderer renderer;
        renderer.setViewport(mViewport);
        t->render(&renderer);
        EXPECT_EQ(t->vb.getCount(), c.vertices) << c.conf;
        EXPECT_EQ(mViewport.getStackDepth(), 0) << c.conf;
        if (c.two)
        {
            // The two hoses leave the nozzle on opposite sides.
            EXPECT_GT((t->hoses[0].start - t->hoses[1].start).length(), 0.1f) << c.conf;
        }
    }
}

// The truck stands near the screen's left edge; with the boom folded down
// the hose has more length than it needs and must coil on the screen, not
// hang out past its edge. While the truck drives in from beyond that edge,
// its hose comes with it rather than waiting on the screen.
TEST_F(TruckTest, WithTheBoomFoldedTheHoseStaysOnTheScreen)
{
    for (char const* conf : { "0", "1" })
    {
        VU_DELETE(mTruck);
        VU_DELETE(gPhysWorld);
        gPhysWorld = new (VU_MEM_DEFAULT) b2World(b2Vec2(0.0f, -10.0f));
        ground(0.0f, -1.0f, 3.0f, 0.5f);
        Truck* t = makeTruck(conf);
        for (int i = 0; i < 5; i++)
            t->update();
        ASSERT_LT(t->pos.x, gWorldMinX - 0.2f) << conf; // still driving in
        for (int h = 0; h < (t->twoHoses ? 2 : 1); h++)
        {
            for (int k = 0; k < Hose::POINT_COUNT; k++)
                EXPECT_LT(t->hoses[h].points[k].x, gWorldMinX) << conf << " hose " << h << " point " << k;
        }

        VU_DELETE(mTruck);
        VU_DELETE(gPhysWorld);
        gPhysWorld = new (VU_MEM_DEFAULT) b2World(b2Vec2(0.0f, -10.0f));
        t = settledTruck(conf);
        t->targetHeight = -1.0f;
        for (int i = 0; i < 300; i++)
            t->update();
        ASSERT_GT(t->boomLength, 2.7f) << conf; // folded as far as it goes
        for (int h = 0; h < (t->twoHoses ? 2 : 1); h++)
        {
            for (int k = 0; k < Hose::POINT_COUNT; k++)
                EXPECT_GE(t->hoses[h].points[k].x - Hose::HALF_WIDTH, gWorldMinX - 1e-4f)
                    << conf << " hose " << h << " point " << k;
        }
    }
}

// Pixels of the truck drawn with the view centred on its chassis, and of
// the twin nozzle: something of the truck's red shows over the chassis, and
// the twin nozzle's brass replaces the single nozzle.
TEST_F(TruckTest, DrawsTheTruck)
{
    Truck* t = settledTruck();
    VuRenderer renderer;
    VuVec2 c = t->parts[0].pos;
    mViewport.translate(VuVec3(-c.x, -c.y - 0.4f, 0.0f));
    support::startRenderer(renderer, mViewport);
    t->render(&renderer);
    std::vector<unsigned char> pixels = gfxtest::readFramebuffer();
    int red = 0;
    int drawn = 0;
    for (int y = 0; y < gfxtest::FB_SIZE; y++)
        for (int x = 0; x < gfxtest::FB_SIZE; x++)
        {
            gfxtest::Rgba p = gfxtest::pixelAt(pixels, x, y);
            if (p.r + p.g + p.b > 30)
                drawn++;
            if (p.r > 150 && p.g < 80 && p.b < 80)
                red++;
        }
    EXPECT_GT(red, 20);
    EXPECT_LT(drawn, gfxtest::FB_SIZE * gfxtest::FB_SIZE / 2);
    // The chassis: the view's centre is 0.4 above its pivot, the body a
    // little above and right of the pivot lies at column 33, row 20.
    gfxtest::Rgba body = gfxtest::pixelAt(pixels, 33, 20);
    EXPECT_GT(body.r, 150);
    EXPECT_LT(body.g, 80);
}

TEST_F(TruckTest, MissingFilesFallBack)
{
    gametest::ScratchDir empty;
    gametest::FolderDevice device(empty.path(), empty.path());
    gDevice = &device;
    gametest::LogCapture log;
    Truck* t = makeTruck();
    EXPECT_EQ(t->spraySound, nullptr);
    EXPECT_EQ(t->squeakSound, nullptr);
    EXPECT_NE(log.all().find("Couldn't find sound "), std::string::npos);
    t->targetHeight = 0.0f;
    t->targetAngle = 1.0f;
    t->emitting = true;
    VuRenderer renderer;
    renderer.setViewport(mViewport);
    for (int i = 0; i < 5; i++)
    {
        t->update();
        t->render(&renderer);
    }
    EXPECT_GT(t->boomFade + t->aimFade, 0.0f);
    gDevice = &mDevice;
}

TEST_F(TruckTest, UpdateAndRenderBeforeInitDoNothing)
{
    mTruck = new (VU_MEM_DEFAULT) Truck;
    VuRenderer renderer;
    mTruck->update();
    mTruck->render(&renderer);
    EXPECT_EQ(mTruck->vb.getCount(), 0);
}

// With two hoses the nozzle is the twin-nozzle quad of radius 0.23 around the
// nozzle's pivot (painted here in plain green to find it), and the single
// nozzle part is not drawn.
TEST_F(TruckTest, TwinNozzleReplacesTheNozzlePart)
{
    struct Case
    {
        char const* conf;
        bool twin;
    } cases[] = { { "0", false }, { "1", true } };
    for (Case const& c : cases)
    {
        VU_DELETE(mTruck);
        Truck* t = settledTruck(c.conf);
        t->twinNozzleTexture.init(4, 4, GL_RGBA);
        unsigned char* p = t->twinNozzleTexture.getData();
        for (int i = 0; i < 16; i++)
        {
            p[4 * i + 0] = 0;
            p[4 * i + 1] = 255;
            p[4 * i + 2] = 0;
            p[4 * i + 3] = 255;
        }
        t->twinNozzleTexture.upload();

        VuViewport view;
        support::orthoView(view);
        VuVec2 n = t->parts[7].pos;
        view.translate(VuVec3(-n.x, -n.y, 0.0f));
        gViewport = &view;
        VuRenderer renderer;
        support::startRenderer(renderer, view);
        t->render(&renderer);
        EXPECT_EQ(view.getStackDepth(), 0) << c.conf;
        std::vector<unsigned char> pixels = gfxtest::readFramebuffer();
        // The quad's centre, in pixels from the pivot at the view's centre.
        VuVec2 quad[4];
        t->twinNozzleCorners(quad);
        VuVec2 centre = ((quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f - n) * 32.0f;
        int green = 0;
        for (int y = 0; y < gfxtest::FB_SIZE; y++)
            for (int x = 0; x < gfxtest::FB_SIZE; x++)
            {
                gfxtest::Rgba q = gfxtest::pixelAt(pixels, x, y);
                if (q.g > 200 && q.r < 40 && q.b < 40)
                {
                    green++;
                    // Within the quad's corner radius of its centre.
                    EXPECT_LE(std::hypot(x + 0.5f - 32.0f - centre.x, y + 0.5f - 32.0f - centre.y),
                              0.23f * 32.0f + 1.0f);
                }
            }
        if (c.twin)
            EXPECT_GT(green, 40) << c.conf;
        else
            EXPECT_EQ(green, 0) << c.conf;
        gViewport = &mViewport;
    }
}

// The truck stands near the screen's left edge. From the boom raised as far
// as it goes to folded down as far as it goes, every drawn corner of every
// part stays right of that edge, and the boom stays one chain: each segment's
// far joint, drawn in as far as the segment is, is where the next part
// hangs, the last one's the nozzle.
TEST_F(TruckTest, BoomFoldsOverTheTruckAndStaysOnTheScreen)
{
    Truck* t = settledTruck();
    float const heights[] = { 2.0f, 0.9f, 0.5f, 0.0f, -0.3f, -1.0f };
    float lowest = 10.0f, highest = 0.0f;
    for (float h : heights)
    {
        t->targetHeight = h;
        for (int i = 0; i < 300; i++)
            t->update();
        lowest = fminf(lowest, t->boomLength);
        highest = fmaxf(highest, t->boomLength);
        for (int i = 0; i < Truck::PART_COUNT; i++)
        {
            VuVec2 corners[4];
            t->partCorners(i, corners);
            for (VuVec2 const& k : corners)
                EXPECT_GE(k.x, gWorldMinX) << "fold " << t->boomLength << " part " << i;
        }
        for (int i = 4; i <= Truck::NOZZLE; i++)
        {
            Truck::Part const& parent = t->parts[i - 1];
            Truck::Part const& child = t->parts[i];
            VuVec2 far = child.attach - VuVec2(0.0f, t->armRetract[i - 1]);
            float c = cosf(parent.angle), s = sinf(parent.angle);
            VuVec2 joint = parent.pos + VuVec2(c * far.x - s * far.y, s * far.x + c * far.y);
            EXPECT_NEAR(joint.x, child.pos.x, 1e-4f) << "fold " << t->boomLength << " part " << i;
            EXPECT_NEAR(joint.y, child.pos.y, 1e-4f) << "fold " << t->boomLength << " part " << i;
        }
    }
    // Both stops were reached.
    EXPECT_LE(lowest, 0.31f);
    EXPECT_GE(highest, 2.79f);
}

namespace
{
struct FoldScreen
{
    char const* name;
    int width; // portrait framebuffer
    int height;
};
const FoldScreen sFoldScreens[] = { { "tablet", 768, 1024 }, { "phone", 640, 960 } };

// Inside the screen, or on its edge within float rounding.
bool onScreen(VuVec2 const& p)
{
    float const e = 1e-5f;
    return p.x >= gWorldMinX - e && p.x <= gWorldMaxX + e && p.y >= -gCropY - e && p.y <= gCropY + e;
}

bool insideQuad(VuVec2 const q[4], VuVec2 const& p)
{
    // Convex, corners in order: on the same side of every edge.
    int sign = 0;
    for (int k = 0; k < 4; k++)
    {
        VuVec2 e = q[(k + 1) % 4] - q[k];
        VuVec2 r = p - q[k];
        float cross = e.x * r.y - e.y * r.x;
        int s = cross > 0.0f ? 1 : (cross < 0.0f ? -1 : 0);
        if (s != 0 && sign != 0 && s != sign)
            return false;
        if (s != 0)
            sign = s;
    }
    return true;
}

// The bounding box, in texels, of what is painted (alpha above zero) of
// the rectangle x0, y0, w, h of a PNG image (rows top first).
struct PaintedTexels
{
    int x0, y0, x1, y1;
};

PaintedTexels paintedTexels(char const* image, int rx, int ry, int rw, int rh)
{
    VuFileInputStream stream;
    EXPECT_TRUE(stream.open((std::string(DRIBBO_SOURCE_DIR) + "/" + image).c_str())) << image;
    VuPngDecoder decoder(stream, stream.getSize());
    EXPECT_TRUE(decoder.isValid() && decoder.hasAlpha()) << image;
    int w = decoder.getWidth();
    std::vector<unsigned char> data(decoder.getRowBytes() * decoder.getHeight());
    EXPECT_TRUE(decoder.decode(data.data(), false)) << image;
    PaintedTexels box = { rx + rw, ry + rh, rx - 1, ry - 1 };
    for (int y = ry; y < ry + rh; y++)
        for (int x = rx; x < rx + rw; x++)
            if (data[4 * (size_t(y) * w + x) + 3] > 0)
            {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
    return box;
}

// What of the nozzle's picture is painted, as the four world corners of
// its texels' bounding box: the single nozzle's rectangle in the truck
// image, or the twin's quarter of its own.
void nozzlePaintedCorners(Truck const& t, VuVec2 out[4])
{
    // Where a texel of the picture's rectangle lands: from the world corner
    // that texel (0, 0) of the rectangle lies on, along its rows and down
    // its columns.
    VuVec2 q[4];
    VuVec2 origin, across, down;
    PaintedTexels box;
    int w, h;
    if (t.twoHoses)
    {
        static PaintedTexels const twin = paintedTexels("data/gfx/firetruck_zandor.png", 0, 0, 64, 64);
        box = twin;
        w = h = 64;
        // The quarter's texture corners (0, 0.5), (0.5, 0.5), (0.5, 1), (0, 1):
        // its top-left texel is on the quad's corner 3.
        t.twinNozzleCorners(q);
        origin = q[3];
        across = q[2] - q[3];
        down = q[0] - q[3];
    }
    else
    {
        static PaintedTexels const single = paintedTexels("data/gfx/firetruck.png", 171, 0, 84, 67);
        box = single;
        box.x0 -= 171;
        box.x1 -= 171;
        w = 84;
        h = 67;
        // Corners (min x, min y) ... of the image rectangle, its top row first.
        t.partCorners(Truck::NOZZLE, q);
        origin = q[0];
        across = q[1] - q[0];
        down = q[3] - q[0];
    }
    auto at = [&](int tx, int ty) { return origin + across * (float(tx) / w) + down * (float(ty) / h); };
    out[0] = at(box.x0, box.y0);
    out[1] = at(box.x1, box.y0);
    out[2] = at(box.x1, box.y1);
    out[3] = at(box.x0, box.y1);
}
} // namespace

// From the boom raised as far as it goes to folded down as far as it goes,
// with one hose and two, on the tablet's screen and the phone's: the boom's
// last arm ends where the nozzle's picture is, the water's first drops are
// born inside that picture, water aimed level or upward leaves in the open
// rather than behind an arm, no arm reaches past the nozzle, and the whole
// truck, twin coupling included, stands inside the screen.
TEST_F(TruckTest, BoomEndsAtTheNozzleAtEveryFold)
{
    // The ground under the truck in every level of the game, and lower.
    float const grounds[] = { -0.7f, -0.75f };
    float const heights[] = { 2.0f, 0.6f, 0.3f, 0.1f, -0.1f, -0.25f, -1.0f };
    float const aims[] = { -kHalfPi, -0.5f, 0.0f, 0.5f, 1.0f, kHalfPi };
    for (FoldScreen const& screen : sFoldScreens)
    {
        VuViewport scratch;
        gCropY = shapeScreenViewport(scratch, screen.width, screen.height);
        for (float groundTop : grounds)
            for (char const* conf : { "0", "1" })
            {
                VU_DELETE(mTruck);
                VU_DELETE(gPhysWorld);
                gPhysWorld = new (VU_MEM_DEFAULT) b2World(b2Vec2(0.0f, -10.0f));
                ground(0.0f, groundTop - 0.5f, 3.0f, 0.5f);
                Truck* t = makeTruck(conf);
                t->pos = t->targetPos;
                float lowest = 10.0f, highest = 0.0f;
                for (float h : heights)
                    for (float aim : aims)
                    {
                        std::string at = std::string(screen.name) + " ground " + std::to_string(groundTop) +
                                         " hoses " + conf + " height " + std::to_string(h) + " aim " +
                                         std::to_string(aim);
                        // As a drag or the keys set it: inside the screen's reach.
                        t->targetHeight = TouchControl::boomHeightInReach(h);
                        t->targetAngle = aim;
                        for (int i = 0; i < 200; i++)
                            t->update();
                        lowest = fminf(lowest, t->boomLength);
                        highest = fmaxf(highest, t->boomLength);
                        at += " fold " + std::to_string(t->boomLength);

                        // One chain of arms from the foot to the nozzle.
                        Truck::Part const& nozzle = t->parts[Truck::NOZZLE];
                        for (int i = Truck::FIRST_ARM; i < Truck::NOZZLE; i++)
                        {
                            Truck::Part const& arm = t->parts[i];
                            VuVec2 far = t->parts[i + 1].attach - VuVec2(0.0f, t->armRetract[i]);
                            float c = cosf(arm.angle), s = sinf(arm.angle);
                            VuVec2 joint = arm.pos + VuVec2(c * far.x - s * far.y, s * far.x + c * far.y);
                            EXPECT_LT((joint - t->parts[i + 1].pos).length(), 1e-4f) << at << " arm " << i;
                        }

                        VuVec2 picture[4];
                        nozzlePaintedCorners(*t, picture);

                        // No arm reaches past the nozzle along the boom, and
                        // water aimed level or upward leaves in the open: the
                        // stream beyond the nozzle's picture crosses no arm.
                        VuVec2 foot = t->parts[Truck::FIRST_ARM].pos;
                        VuVec2 along = nozzle.pos - foot;
                        along = along * (1.0f / along.length());
                        VuVec2 dir(cosf(t->aimAngle), sinf(t->aimAngle));
                        for (int i = Truck::FIRST_ARM; i < Truck::NOZZLE; i++)
                        {
                            VuVec2 arm[4];
                            t->partCorners(i, arm);
                            for (VuVec2 const& k : arm)
                                EXPECT_LE((k - nozzle.pos).dot(along), 0.05f) << at << " arm " << i; // its rounded end
                            // (Aimed down, the water meets the truck's own body.)
                            for (float d = 0.0f; aim >= 0.0f && d < 0.4f; d += 0.01f)
                            {
                                VuVec2 p = nozzle.pos + VuVec2(0.0f, -0.01f) + dir * d;
                                if (insideQuad(picture, p))
                                    continue; // still in the nozzle, drawn over the arms
                                EXPECT_FALSE(insideQuad(arm, p)) << at << " arm " << i << " over the water " << d
                                                                 << " out";
                            }
                        }

                        // The water's first drops are born in the nozzle's picture.
                        int before = gFluid->count;
                        t->emit();
                        ASSERT_GT(gFluid->count, before) << at;
                        for (int k = before; k < gFluid->count; k++)
                            EXPECT_TRUE(insideQuad(picture, gFluid->particles[k].pos)) << at << " drop " << k;
                        gFluid->init(VuVec2(0.0f, 0.0f));

                        // The whole truck inside the screen: what is painted of
                        // the nozzle, and the rectangles of the other parts.
                        for (int i = 0; i < Truck::PART_COUNT; i++)
                        {
                            if (i == Truck::NOZZLE)
                                continue;
                            VuVec2 corners[4];
                            t->partCorners(i, corners);
                            for (VuVec2 const& k : corners)
                                EXPECT_TRUE(onScreen(k)) << at << " part " << i << " at " << k.x << ", " << k.y;
                        }
                        for (VuVec2 const& k : picture)
                            EXPECT_TRUE(onScreen(k)) << at << " nozzle at " << k.x << ", " << k.y;
                    }
                // Both stops were reached.
                EXPECT_LE(lowest, 0.31f) << screen.name << " " << groundTop << " " << conf;
                EXPECT_GE(highest, 2.79f) << screen.name << " " << groundTop << " " << conf;
            }
    }
}
