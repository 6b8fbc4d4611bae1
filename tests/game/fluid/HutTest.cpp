#include "game/fluid/Hut.h"

#include "game/GameState.h"
#include "game/fluid/Dude.h"
#include "game/fluid/ActorTestSupport.h"
#include "game/world/World.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "support/RenderScene.h"

#include <cmath>
#include <vector>

namespace
{
class HutTest : public actortest::Scene
{
protected:
    void SetUp() override
    {
        actortest::Scene::SetUp();
        if (HasFatalFailure())
            return;
        Hut::sInit();
    }

    Hut* make(char const* pos)
    {
        Hut* hut = gWorld->createHut();
        hut->properties.setString("pos", pos);
        hut->init();
        return hut;
    }
};
} // namespace

TEST_F(HutTest, StandsOnTheNearestBodyInItsFrame)
{
    makeBox(-0.5f, -0.1f, 0.5f, 0.1f, { { "pos", "5.0 0.0" } });
    Body* ground = makeBox(-0.5f, -0.1f, 0.5f, 0.1f, { { "pos", "0.2 -0.3" }, { "rot", "0.5" } });
    Hut* hut = make("0.25 -0.1");
    EXPECT_EQ(hut->body, ground);
    EXPECT_FLOAT_EQ(hut->health, 1.0f);
    EXPECT_NEAR(hut->getWorldPos().x, 0.25f, 1e-5f);
    EXPECT_NEAR(hut->getWorldPos().y, -0.1f, 1e-5f);
    // Body-local: minus the body position, turned back by its angle.
    float c = cosf(0.5f), s = sinf(0.5f);
    EXPECT_NEAR(hut->pos.x, c * 0.05f + s * 0.2f, 1e-5f);
    EXPECT_NEAR(hut->pos.y, -s * 0.05f + c * 0.2f, 1e-5f);

    // It rides along when the body moves.
    ground->pos = VuVec2(1.2f, -0.3f);
    EXPECT_NEAR(hut->getWorldPos().x, 1.25f, 1e-5f);
}

TEST_F(HutTest, WithoutABodyNearItStandsInTheWorld)
{
    makeBox(-0.1f, -0.1f, 0.1f, 0.1f, { { "pos", "3.0 0.0" } });
    gametest::LogCapture log;
    Hut* hut = make("0.5 0.5");
    EXPECT_EQ(hut->body, nullptr);
    EXPECT_FLOAT_EQ(hut->pos.x, 0.5f);
    EXPECT_FLOAT_EQ(hut->pos.y, 0.5f);
    EXPECT_NE(log.all().find("Hut has no body to stand on at 0.5 0.5"), std::string::npos) << log.all();
    // It still burns and draws.
    flame(VuVec2(0.5f, 0.55f));
    hut->update();
    EXPECT_LT(hut->health, 1.0f);
}

TEST_F(HutTest, OneFlameWearsItDownThenItBurnsDownAndTheLevelFails)
{
    struct Case
    {
        int state;
        int after;
    } cases[] = { { STATE_PLAY, STATE_FAILED }, { STATE_MENU, STATE_MENU }, { STATE_CLEARED, STATE_CLEARED } };
    for (Case const& c : cases)
    {
        gWorld->clear();
        mFire->pointCount = 0;
        makeBox(-0.5f, -0.1f, 0.5f, 0.1f);
        Hut* hut = make("0.0 0.15");
        flame(VuVec2(0.05f, 0.15f));
        gState = c.state;

        int steps = 0;
        while (hut->health >= 0.2f && steps < 2000)
        {
            hut->update();
            steps++;
        }
        // 0.001 a step: 800 steps, give or take the rounding of the sum.
        EXPECT_NEAR(steps, 800, 2) << c.state;
        EXPECT_EQ(gState, c.state);

        // From here it burns by itself: the flame may go out.
        mFire->points[0].intensity = 0.0f;
        int burning = 0;
        while (hut->health >= 0.0f && burning < 100)
        {
            hut->update();
            burning++;
        }
        EXPECT_NEAR(burning, 40, 1) << c.state;
        EXPECT_EQ(gState, c.after) << c.state;
    }
}

TEST_F(HutTest, FlamesOutOfReachOrOutDoNoHarm)
{
    makeBox(-0.5f, -0.1f, 0.5f, 0.1f);
    Hut* hut = make("0.0 0.15");
    flame(VuVec2(0.101f, 0.15f));
    flame(VuVec2(0.0f, 0.15f), 0.0f);
    for (int i = 0; i < 10; i++)
        hut->update();
    EXPECT_FLOAT_EQ(hut->health, 1.0f);
    EXPECT_FLOAT_EQ(hut->danger, 0.0f);

    // Half a flame costs half as much.
    flame(VuVec2(0.0f, 0.2f), 0.5f);
    hut->update();
    EXPECT_NEAR(hut->health, 1.0f - 0.0005f, 1e-6f);
}

TEST_F(HutTest, DangerRisesWithAFlameSoundsTheAlarmAndDecays)
{
    makeBox(-0.5f, -0.1f, 0.5f, 0.1f);
    Hut* hut = make("0.0 0.15");
    flame(VuVec2(0.0f, 0.15f));
    ASSERT_EQ(playingChannels(), 0);
    hut->update();
    EXPECT_NEAR(hut->danger, 0.03f, 1e-6f);
    hut->update();
    EXPECT_NEAR(hut->danger, 0.045f, 1e-6f);
    for (int i = 0; i < 80; i++)
        hut->update();
    EXPECT_FLOAT_EQ(hut->danger, 1.0f);
    // The danger passed through the alarm window once or twice.
    int alarms = playingChannels();
    EXPECT_GE(alarms, 1);
    EXPECT_LE(alarms, 2);

    mFire->points[0].intensity = 0.0f;
    hut->update();
    EXPECT_NEAR(hut->danger, 0.985f, 1e-6f);
    for (int i = 0; i < 100; i++)
        hut->update();
    EXPECT_FLOAT_EQ(hut->danger, 0.0f);
}

TEST_F(HutTest, RestartMakesItWholeAndKeepsTheDanger)
{
    makeBox(-0.5f, -0.1f, 0.5f, 0.1f);
    Hut* hut = make("0.0 0.15");
    hut->health = 0.1f;
    hut->danger = 0.6f;
    hut->init();
    EXPECT_FLOAT_EQ(hut->health, 1.0f);
    EXPECT_FLOAT_EQ(hut->danger, 0.6f);
}

namespace
{
// Draws through a 2D camera 0.5 wide around the origin onto the 64 pixel
// framebuffer: 128 pixels per unit.
class HutRenderTest : public HutTest
{
protected:
    void SetUp() override
    {
        HutTest::SetUp();
        if (HasFatalFailure())
            return;
        mViewport.init(0, 0, gfxtest::FB_SIZE, gfxtest::FB_SIZE);
        mViewport.setMode(VuViewport::MODE_CAMERA_2D);
        mViewport.setWidth(0.5f);
        mViewport.setNearFar(-1.0f, 1.0f);
        mViewport.setPosition(VuVec3(0.0f, 0.0f, 0.0f));
        mViewport.updateProjection();
        mViewport.updateModelview();
        support::startRenderer(mRenderer, mViewport);
    }

    std::vector<unsigned char> draw()
    {
        mRenderer.clear(true, true);
        Hut::render(&mRenderer);
        return gfxtest::readFramebuffer();
    }

    static gfxtest::Rgba at(std::vector<unsigned char> const& fb, float x, float y)
    {
        return gfxtest::pixelAt(fb, int((x + 0.25f) * 128.0f), int((y + 0.25f) * 128.0f));
    }
    static bool clear(gfxtest::Rgba p) { return p.r + p.g + p.b == 0; }

    VuViewport mViewport;
    VuRenderer mRenderer;
};
} // namespace

TEST_F(HutRenderTest, IntactHutShowsItsRoofAboveItsWall)
{
    makeBox(-0.5f, -0.3f, 0.5f, -0.2f);
    make("0.0 0.0");
    std::vector<unsigned char> fb = draw();
    // The first cell: straw roof at the top, wall in the middle, nothing
    // beyond the square of side 1/6.
    EXPECT_TRUE(gfxtest::near(at(fb, 0.0f, 0.055f), { 214, 178, 70, 255 }, 12));
    EXPECT_TRUE(gfxtest::near(at(fb, 0.0f, -0.02f), { 196, 150, 92, 255 }, 12));
    EXPECT_TRUE(clear(at(fb, 0.0f, 0.1f)));
    EXPECT_TRUE(clear(at(fb, 0.1f, 0.0f)));
}

TEST_F(HutRenderTest, BurntHutShowsTheLastCell)
{
    makeBox(-0.5f, -0.3f, 0.5f, -0.2f);
    Hut* hut = make("0.0 0.0");
    hut->health = -0.01f;
    std::vector<unsigned char> fb = draw();
    // Only a low heap is left: the wall's place is empty, the ground dark.
    EXPECT_TRUE(clear(at(fb, 0.0f, 0.0f)));
    gfxtest::Rgba ground = at(fb, -0.05f, -0.078f);
    EXPECT_FALSE(clear(ground));
    EXPECT_LT(ground.r, 60);
}

TEST_F(HutRenderTest, DangerSignPulsesAroundTheHut)
{
    makeBox(-0.5f, -0.3f, 0.5f, -0.2f);
    Hut* hut = make("0.0 0.0");
    // Below the hut, inside the sign's red bottom edge at its largest
    // (k = 0.2) but outside the sign at its smallest (k = 0.16).
    VuVec2 probe(0.0f, -0.15f);
    std::vector<unsigned char> fb = draw();
    EXPECT_TRUE(clear(at(fb, probe.x, probe.y)));

    hut->danger = 1.0f;
    gTime = 3.14159265f / 12.0f; // sin(6t) = 1
    fb = draw();
    gfxtest::Rgba red = at(fb, probe.x, probe.y);
    EXPECT_GT(red.r, 180);
    EXPECT_LT(red.g, 80);

    gTime = 3.0f * 3.14159265f / 12.0f; // sin(6t) = -1: k = 0.12
    fb = draw();
    EXPECT_TRUE(clear(at(fb, probe.x, probe.y)));
    // The hut itself covers the sign's middle.
    EXPECT_TRUE(gfxtest::near(at(fb, 0.0f, -0.02f), { 196, 150, 92, 255 }, 12));
}

TEST_F(HutTest, TheAlarmWorriesTheDudesNearby)
{
    makeBox(-2.0f, -0.1f, 2.0f, 0.1f);
    Hut* hut = make("0.0 0.15");
    Dude* near = gWorld->createDude();
    near->setInitialPos(VuVec2(0.3f, 0.14f));
    Dude* far = gWorld->createDude();
    far->setInitialPos(VuVec2(1.2f, 0.14f));
    flame(VuVec2(0.0f, 0.15f));
    // Below the alarm window nobody worries yet.
    for (int i = 0; i < 31; i++)
        hut->update();
    EXPECT_EQ(near->state, Dude::DUDE_IDLE);
    for (int i = 0; i < 10; i++)
        hut->update();
    EXPECT_EQ(near->state, Dude::DUDE_WORRY);
    EXPECT_FLOAT_EQ(near->stateTimer, 3.0f);
    EXPECT_EQ(far->state, Dude::DUDE_IDLE);
}

TEST_F(HutRenderTest, HutsBeyondTheSixteenthAreRefusedAndTheSixteenthIsDrawn)
{
    // A hut that is not drawn could still burn down and fail the level, so
    // there is none: the seventeenth is refused with a line on the log.
    makeBox(-0.5f, -0.3f, 0.5f, -0.2f);
    makeBox(4.5f, -0.3f, 5.5f, -0.2f);
    for (int i = 0; i < 15; i++)
        make("5.0 0.0");
    Hut* last = make("0.0 0.0");
    last->danger = 1.0f;
    std::vector<unsigned char> fb = draw();
    EXPECT_GT(at(fb, 0.0f, -0.12f).r, 180);

    gametest::LogCapture log;
    EXPECT_EQ(gWorld->createHut(), nullptr);
    EXPECT_EQ(gWorld->huts.getCount(), 16);
    EXPECT_NE(log.all().find("Too many huts"), std::string::npos) << log.all();
}
