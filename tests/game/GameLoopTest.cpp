#include "game/GameLoopHarness.h"

#include "game/KeyCommands.h"
#include "game/SceneRenderer.h"
#include "game/WholeFile.h"
#include "game/resources/LoadTexture.h"
#include "game/fluid/Dude.h"
#include "game/fluid/Hut.h"
#include "game/fluid/Rock.h"
#include "game/world/Body.h"
#include "game/world/Handle.h"
#include "support/BrokenFiles.h"
#include "support/OffscreenTarget.h"
#include "support/RenderScene.h"
#include "support/ScreenPicture.h"

#include <GLES2/gl2.h>
#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using gameloop::GameLoopHarness;
using gameloop::smallLevel;

namespace
{
const int KEY_W = 119;
const int KEY_P = 112;
const int KEY_M = 109;
const int KEY_S = 115;
const int KEY_D = 100;
const int KEY_F = 102;
const int KEY_ESCAPE = 256;
const int KEY_LEFT = 263;
const int KEY_DOWN = 264;
const int KEY_UP = 265;

// The developer keys on for one test (the fixture's guard turns them back).
struct DeveloperKeys
{
    DeveloperKeys() { gDeveloperKeys = true; }
};

// A framebuffer of the play area's shape, bound in place of the shared
// 64 by 64 one, for pictures with room for the loading bar.
class Offscreen : public support::OffscreenTarget
{
public:
    enum
    {
        W = 512,
        H = 384
    };
    explicit Offscreen(Depth depth = NO_DEPTH) : OffscreenTarget(W, H, GL_RGBA4, depth) {}

    // The pixel under a world point (rows counted from the bottom).
    static gfxtest::Rgba at(std::vector<unsigned char> const& rgba, float x, float y)
    {
        int px = int((x / (4.0f / 3.0f) + 1.0f) * 0.5f * W);
        int py = int((y + 1.0f) * 0.5f * H);
        unsigned char const* p = &rgba[(size_t(py) * W + px) * 4];
        return gfxtest::Rgba{ p[0], p[1], p[2], p[3] };
    }
};

// Writes the framebuffer as a PNG for a look at it.
void writePicture(std::vector<unsigned char> const& rgba, char const* name)
{
    support::writeScreenPicture(std::string("/tmp/") + name, rgba, Offscreen::W, Offscreen::H);
}

class GameLoopTest : public ::testing::Test
{
protected:
    void SetUp() override { GFX_REQUIRE_GL(); }

    // The game without workers, booted to its first normal frame and
    // playing the small level.
    void startPlaying(GameLoopHarness& game, std::string const& level = smallLevel())
    {
        game.boot();
        game.playLevel(level);
    }

    static bool anyFire() { return gFire->burningCount() > 0; }

    gametest::GlobalsGuard mGuard;
};
} // namespace

TEST_F(GameLoopTest, LoadingBarLightsOneSegmentAFrameFromFrameSix)
{
    GameLoopHarness game(1);
    game.init();
    Offscreen target;
    game.mViewport.init(0, 0, Offscreen::W, Offscreen::H);

    // Segment i is lit on frame f when i < f - 5.
    struct Case
    {
        int frame;
        int lit;
    };
    Case const cases[] = { { 4, 0 }, { 6, 1 }, { 10, 5 }, { 16, 11 }, { 19, 11 } };
    int done = 0;
    for (Case const& k : cases)
    {
        while (done < k.frame)
        {
            // The harness shapes the viewport for the square framebuffer;
            // here it covers the offscreen one.
            support::orthoView(game.mViewport, Offscreen::W, Offscreen::H);
            game.mViewport.scale(VuVec3(0.75f, 1.0f, 1.0f));
            gameFrame(game.mDevice);
            done++;
        }
        std::vector<unsigned char> rgba = target.read();
        if (k.frame == 10)
            writePicture(rgba, "dribbo-loading-frame10.png");
        for (int i = 0; i < 11; i++)
        {
            gfxtest::Rgba p = Offscreen::at(rgba, 0.05f * float(i) - 0.25f, 0.1f);
            // The lit dot is warm yellow, the unlit one grey-blue.
            bool lit = p.r > 200 && p.b < 170;
            EXPECT_EQ(lit, i < k.lit) << "frame " << k.frame << " segment " << i << " (" << p.r << ", " << p.g
                                       << ", " << p.b << ")";
        }
    }
    EXPECT_EQ(gFrame, 19);
    EXPECT_NE(gLoading, nullptr);
}

TEST_F(GameLoopTest, LoadingStepsRunOnTheirFramesAndFrameTwentyWaitsForTwoSeconds)
{
    GameLoopHarness game(1);
    game.init();
    EXPECT_EQ(gState, STATE_MENU);
    game.frames(4);
    game.frames(15);
    EXPECT_EQ(gFrame, 19);
    EXPECT_NE(gLoading, nullptr);
    EXPECT_EQ(gameloop::FakeClock::slept(), 0.0f);

    // The loading frames took no time on the fake clock: frame 20 sleeps
    // in steps of 0.1 s until two seconds have passed.
    game.frame();
    EXPECT_EQ(gLoading, nullptr);
    EXPECT_GE(gameloop::FakeClock::now(), 2.0f);
    EXPECT_NEAR(gameloop::FakeClock::slept(), 2.0f, 0.11f);
    EXPECT_EQ(gState, STATE_MENU);
    EXPECT_GE(gWallClock, 2.0f);
}

TEST_F(GameLoopTest, FrameTwentyDoesNotWaitWhenLoadingTookLonger)
{
    GameLoopHarness game(1);
    game.init();
    game.frames(19);
    gameloop::FakeClock::now() = 2.5f;
    game.frame();
    EXPECT_EQ(gameloop::FakeClock::slept(), 0.0f);
    EXPECT_EQ(gLoading, nullptr);
}

TEST_F(GameLoopTest, LevelStartsInPlayWithItsWaterBudget)
{
    GameLoopHarness game(1);
    startPlaying(game, smallLevel(1200));
    EXPECT_EQ(getParticlesLeft(), 1200);
    EXPECT_EQ(gFire->pointCount, 1);
    game.frames(5);
    EXPECT_EQ(gState, STATE_PLAY);
    EXPECT_FALSE(gPaused);
    EXPECT_TRUE(gCanComplete);
    EXPECT_EQ(gFluid->count, 0);
}

TEST_F(GameLoopTest, TouchOnTheSprayButtonEmitsAndAnAimDragTurnsTheNozzle)
{
    GameLoopHarness game(1);
    startPlaying(game);
    game.frames(2);
    VuVec2 button = gHud->gaugePos;

    game.press(0, button);
    game.frames(30);
    EXPECT_TRUE(gTruck->emitting);
    EXPECT_GT(gFluid->count, 0);
    game.release(0);
    game.frames(3);
    EXPECT_FALSE(gTruck->emitting);
    int emitted = gFluid->totalEmitted;
    game.frames(10);
    EXPECT_EQ(gFluid->totalEmitted, emitted);

    // A drag away from the nozzle: the target angle follows the finger.
    VuVec2 nozzle = gTruck->parts[Truck::NOZZLE].pos;
    float before = gTruck->targetAngle;
    // (A touch counts as new only in a slot below the touch count.)
    game.press(0, nozzle + VuVec2(0.6f, 0.0f));
    game.frame();
    game.moveTo(0, nozzle + VuVec2(0.0f, 0.6f));
    game.frames(3);
    EXPECT_GT(gTruck->targetAngle, before + 0.5f);
    EXPECT_TRUE(gTruck->aimHandleHeld);
    game.release(0);
    game.frame();
    EXPECT_FALSE(gTruck->aimHandleHeld);
}

TEST_F(GameLoopTest, FireOutClearsTheLevelNinetyFourFramesLaterWithCheers)
{
    DeveloperKeys developer;
    GameLoopHarness game(1);
    startPlaying(game);
    game.frames(3);
    ASSERT_TRUE(anyFire());
    game.tapKey(KEY_W);
    game.frame();
    ASSERT_FALSE(anyFire());
    int frames = 1;
    while (gState == STATE_PLAY && frames < 200)
    {
        game.frame();
        frames++;
    }
    EXPECT_EQ(gState, STATE_CLEARED);
    EXPECT_EQ(frames, 94);
    EXPECT_EQ(gFrameDriver.winTimer, 0.0f);
    ASSERT_GT(gWorld->dudes.getCount(), 0);
    game.frames(5);
    EXPECT_EQ(gWorld->dudes[0]->state, Dude::DUDE_CHEER);
}

TEST_F(GameLoopTest, RunningOutOfWaterFailsTheLevel)
{
    GameLoopHarness game(1);
    startPlaying(game, smallLevel(60));
    game.press(0, VuVec2(0.0f, 0.0f));
    game.frame();
    game.press(0, gHud->gaugePos);
    int frames = 0;
    while (gState == STATE_PLAY && frames < 1500)
    {
        game.frame();
        frames++;
    }
    EXPECT_EQ(gState, STATE_FAILED);
    EXPECT_FALSE(gTruck->canEmit());
    EXPECT_EQ(gFluid->count, 0);
    EXPECT_TRUE(anyFire());
}

TEST_F(GameLoopTest, KeysActOncePerPress)
{
    DeveloperKeys developer;
    GameLoopHarness game(1);
    startPlaying(game);
    game.frame();

    // "p" held for several frames opens the pause page once.
    game.key(KEY_P, true);
    game.frames(4);
    game.key(KEY_P, false);
    game.frame();
    EXPECT_EQ(gState, STATE_PAUSE);
    EXPECT_TRUE(gPaused);
    game.tapKey(KEY_P);
    game.frames(2);
    EXPECT_EQ(gState, STATE_PLAY);
    EXPECT_FALSE(gPaused);

    // "m" acts on its release, once.
    game.key(KEY_M, true);
    game.frames(3);
    EXPECT_FALSE(gMute);
    game.key(KEY_M, false);
    game.frames(3);
    EXPECT_TRUE(gMute);
    game.tapKey(KEY_M);
    game.frame();
    EXPECT_FALSE(gMute);

    // "w" puts out the fires once; fire lit again stays lit.
    game.tapKey(KEY_W);
    game.frame();
    EXPECT_FALSE(anyFire());
    gFire->points[0].intensity = 0.5f;
    game.frames(3);
    EXPECT_GT(gFire->points[0].intensity, 0.0f);
}

TEST_F(GameLoopTest, PauseKeyShowsThePausePageAndResumesAsItsButtonsDo)
{
    GameLoopHarness game(1);
    startPlaying(game);
    game.press(0, gHud->gaugePos);
    game.frames(20);
    game.tapKey(KEY_P);
    game.frame();
    ASSERT_EQ(gState, STATE_PAUSE);
    int emitted = gFluid->totalEmitted;
    game.frames(30);
    EXPECT_TRUE(gPaused);
    EXPECT_EQ(gFluid->totalEmitted, emitted);
    EXPECT_GT(gHud->pauseMenu.alpha, 0.9f) << "the pause page is shown";

    game.tapKey(KEY_P);
    game.frames(3);
    EXPECT_EQ(gState, STATE_PLAY);
    EXPECT_FALSE(gPaused);
    EXPECT_GT(gFluid->totalEmitted, emitted);

    // Outside a level "p" opens nothing.
    gState = STATE_MENU;
    game.tapKey(KEY_P);
    game.frames(2);
    EXPECT_EQ(gState, STATE_MENU);
}

TEST_F(GameLoopTest, FreezeAndEveryFireOutAreDeveloperKeysOnly)
{
    struct Case
    {
        bool developer;
        bool frozen;
        bool firesOut;
    };
    for (Case c : { Case{ false, false, false }, Case{ true, true, true } })
    {
        gDeveloperKeys = c.developer;
        GameLoopHarness game(1);
        startPlaying(game);
        game.frames(3);
        ASSERT_TRUE(anyFire());
        game.tapKey(KEY_F);
        game.frames(2);
        EXPECT_EQ(gFrameDriver.freeze, c.frozen) << c.developer;
        EXPECT_EQ(gPaused, c.frozen) << c.developer;
        EXPECT_EQ(gState, STATE_PLAY) << "the freeze shows nothing";
        game.tapKey(KEY_W);
        game.frame();
        EXPECT_EQ(!anyFire(), c.firesOut) << c.developer;
    }
}

TEST_F(GameLoopTest, FreezeNeverOutlivesItsLevelNorCountsOutAClearedOne)
{
    DeveloperKeys developer;
    GameLoopHarness game(1);
    startPlaying(game);
    game.frames(3);
    game.tapKey(KEY_F);
    game.frame();
    game.tapKey(KEY_W);
    game.frames(200);
    EXPECT_EQ(gState, STATE_PLAY) << "a frozen level is not cleared";
    EXPECT_EQ(gFrameDriver.winTimer, 0.0f);
    ASSERT_TRUE(gFrameDriver.freeze);

    // The freeze goes with the level: a restart, the pause page, the menu.
    game.tapKey(KEY_D);
    game.frames(2);
    EXPECT_FALSE(gFrameDriver.freeze) << "restart";
    EXPECT_FALSE(gPaused);

    game.tapKey(KEY_F);
    game.frame();
    ASSERT_TRUE(gFrameDriver.freeze);
    game.tapKey(KEY_P);
    game.frame();
    game.tapKey(KEY_P);
    game.frames(2);
    EXPECT_EQ(gState, STATE_PLAY);
    EXPECT_FALSE(gPaused) << "pause page";

    game.tapKey(KEY_F);
    game.frame();
    ASSERT_TRUE(gFrameDriver.freeze);
    game.tapKey(KEY_ESCAPE);
    game.frames(2);
    EXPECT_EQ(gState, STATE_MENU);
    EXPECT_FALSE(gFrameDriver.freeze) << "menu";
    game.playLevel(smallLevel());
    game.press(0, gHud->gaugePos);
    game.frames(20);
    EXPECT_FALSE(gPaused) << "the next level runs";
    EXPECT_GT(gFluid->totalEmitted, 0) << "and its spray button works";
}

TEST_F(GameLoopTest, LeftOrUpRaisesTheBoomAndDownLowersIt)
{
    struct Case
    {
        int key;
        float step;
    };
    for (Case c : { Case{ KEY_LEFT, 0.01f }, Case{ KEY_UP, 0.01f }, Case{ KEY_DOWN, -0.01f } })
    {
        GameLoopHarness game(1);
        startPlaying(game);
        game.frames(2);
        float before = gTruck->targetHeight;
        game.key(c.key, true);
        game.frames(5);
        game.key(c.key, false);
        game.frame();
        // The truck keeps its target within its reach; five steps stay inside.
        EXPECT_NEAR(gTruck->targetHeight - before, 5.0f * c.step, 0.002f) << c.key;
    }
}

// A boom key held long after the boom has stopped, at its own stop or where
// a drag of the boom stops (a tenth inside the view's edge, which binds
// first on a narrower view), leaves its target there: the other key moves
// the boom back at once.
TEST_F(GameLoopTest, AHeldBoomKeyStopsWithTheBoomAndTheOtherMovesItBackAtOnce)
{
    struct Case
    {
        int first;
        int then;
        float crop; // gCropY: the drag reaches 0.1 - crop .. crop - 0.1
    };
    for (Case c : { Case{ KEY_UP, KEY_DOWN, 1.0f }, Case{ KEY_DOWN, KEY_UP, 1.0f }, Case{ KEY_LEFT, KEY_DOWN, 0.6f },
                    Case{ KEY_DOWN, KEY_UP, 0.3f } })
    {
        GameLoopHarness game(1);
        startPlaying(game);
        gCropY = c.crop;
        game.frames(2);
        float way = c.first == KEY_DOWN ? -1.0f : 1.0f;
        // Five seconds of the key: its 300 steps of 0.01 would run far past
        // the boom's stops and the view.
        game.key(c.first, true);
        game.frames(300);
        game.key(c.first, false);
        float target = gTruck->targetHeight;
        float nozzle = gTruck->parts[Truck::NOZZLE].pos.y;
        EXPECT_LE(fabsf(target), c.crop - 0.1f + 1e-6f) << c.first << " at crop " << c.crop;
        EXPECT_LE((target - nozzle) * way, 0.011f) << c.first << " at crop " << c.crop;

        game.key(c.then, true);
        game.frame();
        EXPECT_NEAR(gTruck->targetHeight, target - 0.01f * way, 1e-5f) << c.then << " at crop " << c.crop;
        game.frames(4);
        game.key(c.then, false);
        EXPECT_GT((nozzle - gTruck->parts[Truck::NOZZLE].pos.y) * way, 0.0f)
            << c.then << " at crop " << c.crop << ": the boom did not move back";
    }
}

TEST_F(GameLoopTest, PauseStopsTheSimulationButNotTheFire)
{
    GameLoopHarness game(1);
    startPlaying(game);
    game.press(0, gHud->gaugePos);
    game.frames(20);
    int emitted = gFluid->totalEmitted;
    VuVec2 crate = gWorld->bodies[1]->pos;
    gState = STATE_PAUSE;
    float timeBefore = gTime;
    game.frames(10);
    EXPECT_TRUE(gPaused);
    EXPECT_EQ(gFluid->totalEmitted, emitted);
    EXPECT_EQ(gWorld->bodies[1]->pos.x, crate.x);
    EXPECT_EQ(gWorld->bodies[1]->pos.y, crate.y);
    EXPECT_NEAR(gTime - timeBefore, 0.16f, 1e-4f);
    gState = STATE_PLAY;
    game.frames(2);
    EXPECT_FALSE(gPaused);
}

TEST_F(GameLoopTest, RestartPutsTheLevelBackAndTheCountOutToZero)
{
    DeveloperKeys developer;
    GameLoopHarness game(1);
    startPlaying(game);
    game.press(0, gHud->gaugePos);
    game.frames(20);
    game.release(0);
    game.tapKey(KEY_W);
    game.frames(50);
    EXPECT_GT(gFrameDriver.winTimer, 0.7f);
    ASSERT_EQ(gState, STATE_PLAY);

    game.tapKey(KEY_D);
    game.frame();
    EXPECT_EQ(gFrameDriver.winTimer, 0.0f);
    EXPECT_EQ(getParticlesLeft(), 5000);
    EXPECT_FALSE(gCanComplete);
    EXPECT_TRUE(anyFire());
    // The new run is not cleared 44 frames later, as it would be with the
    // old count-out kept.
    game.frames(60);
    EXPECT_EQ(gState, STATE_PLAY);
}

TEST_F(GameLoopTest, ResetEndsADragAndTheTouchDoesNotGrabAgain)
{
    GameLoopHarness game(1);
    startPlaying(game);
    game.frame();
    Body* crate = gWorld->bodies[1];
    game.press(0, crate->pos);
    game.frames(2);
    ASSERT_TRUE(crate->grabbed);
    ASSERT_NE(gGrabConvexJoint[0], nullptr);

    resetLevel();
    EXPECT_FALSE(gWorld->bodies[1]->grabbed);
    for (int i = 0; i < Device::MAX_TOUCHES; i++)
    {
        EXPECT_EQ(gGrabConvex[i], nullptr);
        EXPECT_EQ(gGrabConvexJoint[i], nullptr);
    }
    EXPECT_EQ(gPhysWorld->GetJointCount(), 0);
    game.frames(3);
    EXPECT_FALSE(gWorld->bodies[1]->grabbed);
}

TEST_F(GameLoopTest, SequencesEmptyTheWorldAndRestartTheScriptClock)
{
    struct Case
    {
        void (*start)();
        char const* name;
    };
    Case const cases[] = { { startAbout, "about" }, { startMovie, "movie" }, { startDone, "done" } };
    for (Case const& k : cases)
    {
        GameLoopHarness game(1);
        startPlaying(game);
        game.frames(3);
        gameloop::FakeClock::now() = 7.0f;
        k.start();
        EXPECT_EQ(gState, STATE_SCRIPTED) << k.name;
        EXPECT_EQ(gWorld->bodies.getCount(), 0) << k.name;
        EXPECT_EQ(gFire->pointCount, 0) << k.name;
        EXPECT_EQ(gWallClock, 0.0f) << k.name;
        game.frame();
        EXPECT_LT(gWallClock, 0.1f) << k.name;
        EXPECT_TRUE(gPaused) << k.name;
    }
}

TEST_F(GameLoopTest, GravityIsResetEveryFrame)
{
    GameLoopHarness game(1);
    startPlaying(game);
    gGravity = VuVec2(0.0f, 0.5f);
    gPhysWorld->SetGravity(b2Vec2(1.0f, 1.0f));
    game.frame();
    EXPECT_EQ(gGravity.y, -0.001f);
    EXPECT_EQ(gPhysWorld->GetGravity().y, -4.0f);
}

TEST_F(GameLoopTest, ScriptedTouchesAgeWhenTheScriptDoesNotTick)
{
    GameLoopHarness game(1);
    startPlaying(game);
    game.frame();
    // A touch the script held when the level was cleared.
    gScripting->touchDown[3] = true;
    gScripting->touchPos[3] = VuVec2(0.0f, 0.5f);
    gState = STATE_CLEARED;
    game.frame(); // pressed this frame, then aged without a tick
    game.frame(); // released
    game.frame(); // gone
    EXPECT_FALSE(gScripting->touchDown[3]);
    EXPECT_FALSE(gScripting->touchWasDown[3]);
}

TEST_F(GameLoopTest, ScriptedTouchesOffScreenOrNotFiniteAreDroppedAndListedOnce)
{
    GameLoopHarness game(1);
    startPlaying(game);
    game.frame();

    // What the driver hands the HUD and the touch control: seen from the
    // HUD's update through the device.
    static Device::Input sSeen;
    static Device* sDevice;
    sDevice = &game.mDevice;
    struct Spy
    {
        static float alpha()
        {
            sSeen = sDevice->input;
            return 0.0f;
        }
    };
    gSceneHooks.mainMenuAlpha = Spy::alpha;

    game.press(0, VuVec2(0.2f, 0.2f)); // a real touch in slot 0
    game.frame();
    float const bad[] = { NAN, INFINITY, 1e30f, -1e12f };
    for (float v : bad)
    {
        gScripting->touchDown[1] = true;
        gScripting->touchPos[1] = VuVec2(v, 0.0f);
        gScripting->touchWasDown[1] = false;
        gState = STATE_SCRIPTED;
        game.frame();
        EXPECT_FALSE(sSeen.touchActive[1]) << v;
    }
    // A scripted touch in the real touch's slot is listed once.
    gScripting->touchDown[0] = true;
    gScripting->touchPos[0] = VuVec2(-0.5f, 0.1f);
    gState = STATE_SCRIPTED;
    game.frame();
    int listed = 0;
    for (int k = 0; k < sSeen.touchCount; k++)
        listed += sSeen.touchList[k] == 0;
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(sSeen.touchActive[0]);
    VuVec2 w = game.pixelToWorld(sSeen.touchPos[0][0], sSeen.touchPos[0][1]);
    EXPECT_NEAR(w.x, -0.5f, 0.05f);
}

TEST_F(GameLoopTest, LevelSaveKeyNeedsTheDeveloperSwitchAndReplacesTheFileWhole)
{
    GameLoopHarness game(1);
    startPlaying(game);
    // The current level is a file in a scratch data folder.
    gametest::ScratchDir data;
    std::string original = smallLevel();
    data.write("level.xml", original);
    gCurrentLevel = (data.path() + "/level.xml").c_str();
    struct AbsoluteDevice : support::TestDevice
    {
        using TestDevice::TestDevice;
        VuString getPath(VuString const& name) override { return name; }
    };
    AbsoluteDevice device(DRIBBO_SOURCE_DIR, game.mHome.path());
    gDevice = &device;

    gDeveloperKeys = false;
    game.tapKey(KEY_S);
    gameFrame(*gDevice);
    EXPECT_EQ(data.read("level.xml"), std::vector<unsigned char>(original.begin(), original.end()));

    gDeveloperKeys = true;
    gametest::LogCapture log;
    gWorld->bodies[1]->physBody->SetTransform(b2Vec2(0.9f, 0.3f), 1.0f);
    game.tapKey(KEY_S);
    gameFrame(*gDevice);
    EXPECT_NE(log.all().find("Saved level "), std::string::npos) << log.all();
    std::vector<unsigned char> saved = data.read("level.xml");
    std::string text(saved.begin(), saved.end());
    EXPECT_NE(text.find("<level"), std::string::npos);
    EXPECT_NE(text.find("crate"), std::string::npos);
    EXPECT_TRUE(data.read("level.xml.tmp").empty());

    // Outside a level's states nothing is written.
    gState = STATE_MENU;
    EXPECT_FALSE(saveCurrentLevel());
    // A folder that cannot be written leaves the file as it was.
    gState = STATE_PLAY;
    gCurrentLevel = (data.path() + "/missing/level.xml").c_str();
    EXPECT_FALSE(saveCurrentLevel());
    EXPECT_NE(log.all().find("Couldn't save level "), std::string::npos);
    EXPECT_EQ(data.read("level.xml"), saved);
    gDevice = &game.mDevice;
}

// A level may hold as many huts as the game keeps and draws: sixteen are
// all kept, and a seventeenth refuses the level as past its bound, with one
// line on the error stream, rather than silently losing a hut that could
// have decided the level.
TEST_F(GameLoopTest, ALevelKeepsEveryHutItMayHold)
{
    GameLoopHarness game(1);
    game.boot();
    for (int count : { 16, 17 })
    {
        // The small level has a hut of its own.
        std::string huts;
        for (int i = 1; i < count; i++)
            huts += "  <hut pos=\"" + std::to_string(-1.0 + 0.12 * i) + " -0.62\"/>\n";
        support::ErrorCapture errors;
        game.playLevel(smallLevel(5000, huts.c_str()));
        EXPECT_EQ(errors.text().find("Too many huts"), std::string::npos) << errors.text();
        if (count == 16)
        {
            EXPECT_EQ(gWorld->huts.getCount(), 16);
            EXPECT_EQ(errors.text().find("Level file"), std::string::npos) << errors.text();
        }
        else
        {
            EXPECT_EQ(gWorld->huts.getCount(), 0);
            EXPECT_NE(errors.text().find("holds 17 huts, more than the 16 a level may hold"), std::string::npos)
                << errors.text();
        }
        game.frames(10);
    }
}

TEST_F(GameLoopTest, NoAllocationFromFrameToFrameInPlay)
{
    GameLoopHarness game(1);
    startPlaying(game);
    game.press(0, gHud->gaugePos);
    game.frames(150);
    int n = VuGetAllocationCount();
    game.frames(100);
    EXPECT_EQ(VuGetAllocationCount(), n);
    EXPECT_GT(gFluid->count, 100);
}

namespace
{
// The pages a key can meet, each reached as the player reaches it.
enum Page
{
    ON_MENU,
    ON_OPTIONS,
    ON_MORE,
    ON_PLAY,
    ON_PAUSE,
    ON_CLEARED,
    ON_FAILED,
    ON_SEQUENCE
};

// Brings the game to the page, with some of the level's water used on the
// level pages, so that a restart shows as a full gauge again.
void openPage(GameLoopHarness& game, Page page)
{
    game.boot();
    if (page == ON_SEQUENCE)
    {
        startAbout();
        game.frames(3);
        return;
    }
    if (page <= ON_MORE)
    {
        gState = page == ON_OPTIONS ? STATE_OPTIONS : page == ON_MORE ? STATE_MORE : STATE_MENU;
        game.frames(30);
        return;
    }
    game.playLevel(page == ON_FAILED ? smallLevel(60) : smallLevel());
    game.press(0, gHud->gaugePos);
    for (int f = 0; f < 1500 && gState == STATE_PLAY && (page == ON_FAILED || f < 20); f++)
        game.frame();
    game.release(0);
    game.frame();
    if (page == ON_PAUSE)
        gState = STATE_PAUSE; // as the pause button's command does
    if (page == ON_CLEARED)
    {
        for (int i = 0; i < gFire->pointCount; i++)
            gFire->points[i].intensity = 0.0f;
        for (int f = 0; f < 200 && gState == STATE_PLAY; f++)
            game.frame();
    }
    game.frames(30);
}
} // namespace

// P, D and Escape do on every page what that page's own buttons do there,
// or nothing: never a restart under a page that stays up.
TEST_F(GameLoopTest, EveryPageKeyDoesWhatThePageItselfDoes)
{
    enum Outcome
    {
        STAYS,    // the same state, the level as it was
        RESTARTS, // the level back with its full water, in play
        PAUSES,
        RESUMES,
        TO_MENU
    };
    struct Case
    {
        Page page;
        int state; // the page's state, checked before the key
        Outcome p, d, escape;
    } const cases[] = {
        { ON_MENU, STATE_MENU, STAYS, STAYS, STAYS },
        { ON_OPTIONS, STATE_OPTIONS, STAYS, STAYS, TO_MENU },
        { ON_MORE, STATE_MORE, STAYS, STAYS, TO_MENU },
        { ON_PLAY, STATE_PLAY, PAUSES, RESTARTS, TO_MENU },
        { ON_PAUSE, STATE_PAUSE, RESUMES, RESTARTS, TO_MENU },
        { ON_CLEARED, STATE_CLEARED, STAYS, RESTARTS, TO_MENU },
        { ON_FAILED, STATE_FAILED, STAYS, RESTARTS, TO_MENU },
        { ON_SEQUENCE, STATE_SCRIPTED, STAYS, STAYS, TO_MENU },
    };
    char const* const names[] = { "menu", "options", "more", "play", "pause", "cleared", "failed", "sequence" };
    struct Key
    {
        int code;
        char const* name;
        Outcome Case::*outcome;
    } const keys[] = { { KEY_P, "P", &Case::p }, { KEY_D, "D", &Case::d }, { KEY_ESCAPE, "Escape", &Case::escape } };

    for (Case const& c : cases)
        for (Key const& k : keys)
        {
            std::string what = std::string(k.name) + " on the " + names[c.page] + " page";
            GameLoopHarness game(1);
            openPage(game, c.page);
            ASSERT_EQ(gState, c.state) << what;
            int used = gFluid->totalEmitted;
            bool level = isLevelState(gState);
            if (level)
            {
                ASSERT_GT(used, 0) << what;
            }

            game.tapKey(k.code);
            game.frame();
            Outcome o = c.*k.outcome;
            int const expected[] = { c.state, STATE_PLAY, STATE_PAUSE, STATE_PLAY, STATE_MENU };
            EXPECT_EQ(gState, expected[o]) << what;
            if (o == RESTARTS)
            {
                EXPECT_EQ(gFluid->totalEmitted, 0) << what << ": the level's water is full again";
            }
            else if (level)
            {
                EXPECT_EQ(gFluid->totalEmitted, used) << what << ": the level was left as it was";
            }

            // What shows a moment later: the page the state names, and no
            // level page left over play.
            game.frames(40);
            EXPECT_EQ(gState, expected[o]) << what << ", 40 frames on";
            if (gState == STATE_PLAY)
            {
                EXPECT_LT(gHud->pauseMenu.alpha, 0.05f) << what;
                EXPECT_LT(gHud->clearedBox.alpha, 0.05f) << what;
                EXPECT_LT(gHud->failedBox.alpha, 0.05f) << what;
                EXPECT_FALSE(gPaused) << what;
            }
            if (gState == STATE_PAUSE)
            {
                EXPECT_GT(gHud->pauseMenu.alpha, 0.9f) << what;
            }
            game.shutdown();
        }
}

// Two page keys in one frame: the first that the page answers acts alone,
// against the page shown when the frame began. P that pauses does not also
// restart under the pause page it opened, and P that resumes does not restart
// the level it resumes; Escape after P does not leave the page P opened.
TEST_F(GameLoopTest, TwoPageKeysInOneFrameActOnce)
{
    struct Case
    {
        Page page;
        int second;
        char const* what;
        int state; // after the frame
    } const cases[] = {
        { ON_PLAY, KEY_D, "P and D in play", STATE_PAUSE },
        { ON_PAUSE, KEY_D, "P and D on the pause page", STATE_PLAY },
        { ON_PLAY, KEY_ESCAPE, "P and Escape in play", STATE_PAUSE },
        { ON_PAUSE, KEY_ESCAPE, "P and Escape on the pause page", STATE_PLAY },
    };
    for (Case const& c : cases)
    {
        GameLoopHarness game(1);
        openPage(game, c.page);
        int used = gFluid->totalEmitted;
        ASSERT_GT(used, 0) << c.what;

        game.tapKey(KEY_P);
        game.tapKey(c.second);
        game.frame();
        EXPECT_EQ(gState, c.state) << c.what;
        EXPECT_EQ(gFluid->totalEmitted, used) << c.what << ": the level was not restarted";
        game.frames(2);
        EXPECT_EQ(gState, c.state) << c.what << ", two frames on";
        game.shutdown();
    }
}

// Water over the play (a hut, a body, a handle) shows it through the water, as
// the water shows the scenery behind: the picture there is not the one the
// water shows with that thing gone. The pictures have the game's depth, which
// the water is tested against: the body, a thin bar, lies behind the water's
// plane, where the water covers it wholly.
namespace
{
// Where a thing of the small level is drawn, and a way to take it out of the
// picture and put it back.
struct UnderWater
{
    char const* what;
    float tankX; // the middle of the tank poured full over it
    VuVec2 (*at)();
    void (*takeOut)(bool out);
    VuVec2 half;  // of the grid of points looked at over it
    float share;  // of those points that its picture changes, at least
};

float const BAR_X = -0.4f;

Handle* barHandle()
{
    return gWorld->handles[1];
}

Body* bar()
{
    for (Body* body : gWorld->bodies)
        if (std::string(body->name.getCString()) == "bar")
            return body;
    return nullptr;
}

// Moves what stands at pos off the picture and back.
void moveOut(VuVec2& pos, bool out)
{
    static VuVec2 kept;
    if (out)
    {
        kept = pos;
        pos = VuVec2(-5.0f, 5.0f);
    }
    else
        pos = kept;
}

UnderWater const kUnderWater[] = {
    { "hut", 1.11f, []() { return gWorld->huts[0]->getWorldPos(); },
      [](bool out) {
          static Body* body = nullptr;
          Hut* hut = gWorld->huts[0];
          if (out)
              body = hut->body;
          hut->body = out ? nullptr : body;
          moveOut(hut->pos, out);
      },
      VuVec2(0.06f, 0.06f), 0.5f },
    // The bar's handle stays off the picture in both.
    { "bar", BAR_X, []() { return bar()->pos; }, [](bool out) { moveOut(bar()->pos, out); }, VuVec2(0.08f, 0.006f),
      0.5f },
    // The marker is a ring: only part of its square is drawn.
    { "handle", BAR_X, []() { return barHandle()->getWorldPos(); },
      [](bool out) {
          static Body* body = nullptr;
          Handle* handle = barHandle();
          if (out)
              body = handle->body;
          handle->body = out ? nullptr : body;
          handle->x = out ? -5.0f : 0.0f;
          handle->y = out ? 5.0f : 0.0f;
      },
      VuVec2(0.06f, 0.06f), 0.08f },
};
} // namespace

TEST_F(GameLoopTest, ThePlayUnderWaterShowsThroughIt)
{
    for (UnderWater const& c : kUnderWater)
    {
        SCOPED_TRACE(c.what);
        // A tank round the thing, open at the top, and a thin bar with a
        // handle in the tank left of the crate.
        auto body = [](int id, char const* name, float x, float y, float hw, float hh, char const* more = "") {
            return "  <body id=\"" + std::to_string(id) + "\" name=\"" + name + "\" pos=\"" + std::to_string(x) + " " +
                   std::to_string(y) + "\"" + more + ">\n    <shape><v>" + std::to_string(-hw) + " " + std::to_string(-hh) +
                   "</v><v>" + std::to_string(hw) + " " + std::to_string(-hh) + "</v><v>" + std::to_string(hw) + " " +
                   std::to_string(hh) + "</v><v>" + std::to_string(-hw) + " " + std::to_string(hh) +
                   "</v></shape>\n  </body>\n";
        };
        std::string extra = body(3, "left wall", c.tankX - 0.16f, -0.5f, 0.02f, 0.2f) +
                            body(4, "right wall", c.tankX + 0.16f, -0.5f, 0.02f, 0.2f) +
                            body(5, "bar", BAR_X, -0.62f, 0.1f, 0.01f, " z=\"0.05\"") +
                            "  <handle body=\"5\" pos=\"0 0\"/>\n";
        GameLoopHarness game(1);
        startPlaying(game, smallLevel(5000, extra.c_str()));
        ASSERT_EQ(gWorld->huts.getCount(), 1);
        ASSERT_EQ(gWorld->handles.getCount(), 2);
        ASSERT_NE(bar(), nullptr);
        Handle* handle = barHandle();
        bool barAlone = std::string(c.what) == "bar";
        if (barAlone)
            handle->x = -50.0f; // in the bar's frame, off the picture
        for (int f = 0; f < 170; f++)
        {
            if (f < 80)
            {
                float rate = gFluid->emitCount;
                gFluid->emitCount = 1.0f; // one particle a call
                for (int k = 0; k < 8; k++)
                    gFluid->emit(VuVec2(c.tankX - 0.1f + 0.028f * float(k), -0.3f), VuVec2(0.0f, 0.0f));
                gFluid->emitCount = rate;
            }
            game.frame();
        }
        VuVec2 at = c.at();
        int over = 0;
        for (int i = 0; i < gFluid->count; i++)
            over += fabsf(gFluid->particles[i].pos.x - at.x) < 0.06f && gFluid->particles[i].pos.y > at.y + 0.06f;
        ASSERT_GT(over, 30) << "the water stands over the " << c.what;

        Offscreen target(Offscreen::DEPTH16);
        auto picture = [&]() {
            game.mViewport.init(0, 0, Offscreen::W, Offscreen::H);
            support::orthoView(game.mViewport, Offscreen::W, Offscreen::H);
            game.mViewport.scale(VuVec3(0.75f, 1.0f, 1.0f));
            renderScene();
            return target.read();
        };
        std::vector<unsigned char> with = picture();
        writePicture(with, (std::string("dribbo-") + c.what + "-under-water.png").c_str());
        c.takeOut(true);
        std::vector<unsigned char> without = picture();
        c.takeOut(false);

// Over the thing, a grid of points: enough of them differ clearly.
        int differ = 0, points = 0;
        for (float dx = -c.half.x; dx <= c.half.x + 1e-4f; dx += c.half.x / 6.0f)
            for (float dy = -c.half.y; dy <= c.half.y + 1e-4f; dy += c.half.y / 6.0f)
            {
                gfxtest::Rgba a = Offscreen::at(with, at.x + dx, at.y + dy);
                gfxtest::Rgba b = Offscreen::at(without, at.x + dx, at.y + dy);
                differ += abs(a.r - b.r) + abs(a.g - b.g) + abs(a.b - b.b) > 60;
                points++;
            }
        EXPECT_GT(differ, int(c.share * float(points))) << differ << " of " << points << " points show the " << c.what;
    }
}

// The game's pictures at their most (the menus with every level of every
// world, its scenery, materials and hint pictures) fit the allowance of
// pixels every picture shares, with room to spare: none is refused.
TEST_F(GameLoopTest, TheShippedPicturesFitTheirAllowanceWithRoomToSpare)
{
    support::ErrorCapture errors;
    GameLoopHarness game(1);
    game.boot();
    long long most = VuTexture::getLivePixels();
    std::string levels;
    for (int world = 1; world <= 4; world++)
    {
        for (int level = 1; level <= 12; level++)
        {
            char name[64];
            snprintf(name, sizeof(name), "data/worlds/%d/level%02d.xml", world, level);
            std::string xml = testfiles::readWholeFile(std::string(DRIBBO_SOURCE_DIR) + "/" + name);
            ASSERT_FALSE(xml.empty()) << name;
            game.playLevel(xml, name);
            game.frames(2);
            most = std::max(most, VuTexture::getLivePixels());
        }
    }
    EXPECT_EQ(errors.text().find("pixels"), std::string::npos) << errors.text();
    EXPECT_LE(most * 3 / 2, GAME_PICTURE_PIXELS) << most;
}
