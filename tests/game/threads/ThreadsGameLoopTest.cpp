#include "game/GameLoopHarness.h"

#include "game/fluid/Fluid.h"
#include "game/fluid/FluidLook.h"
#include "game/fluid/Rock.h"
#include "game/scripting/Scripting.h"
#include "game/threads/SimThread.h"
#include "game/threads/Workers.h"
#include "game/world/Body.h"
#include "support/StateBits.h"

#include <box2d/b2_body.h>
#include <lua5.1/lua.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using gameloop::GameLoopHarness;
using gameloop::smallLevel;

namespace
{
using support::appendBits;

// Everything that moves: the water, the bodies, the truck and the fire.
std::vector<uint32_t> gameState()
{
    std::vector<uint32_t> s;
    support::appendWaterBits(s, *gFluid);
    for (Body* b : gWorld->bodies)
    {
        appendBits(s, b->pos);
        appendBits(s, b->angle);
    }
    appendBits(s, gTruck->targetAngle);
    appendBits(s, gTruck->parts[Truck::NOZZLE].pos.x);
    for (int i = 0; i < gFire->pointCount; i++)
        appendBits(s, gFire->points[i].intensity);
    s.push_back(uint32_t(gState));
    return s;
}

// Play with water: the spray button held, an aim drag up and down, a drag
// of the crate, and a rock thrown in, for the given number of frames.
void playScripted(GameLoopHarness& game, int frames)
{
    VuVec2 button(gWorldMaxX - 0.18f, 0.18f - gCropY);
    for (int f = 0; f < frames; f++)
    {
        gHud->gaugePos = button;
        int phase = f % 400;
        if (phase == 0)
            game.press(0, button);
        if (phase == 150)
            game.release(0);
        if (phase == 160)
            game.press(0, VuVec2(0.0f, 0.6f));
        if (phase > 160 && phase < 220)
            game.moveTo(0, VuVec2(0.0f, 0.6f - 0.01f * float(phase - 160)));
        if (phase == 220)
            game.release(0);
        if (phase == 230)
            game.press(0, gWorld->bodies[1]->pos);
        if (phase > 230 && phase < 280)
            game.moveTo(0, VuVec2(0.2f, -0.6f + 0.004f * float(phase - 230)));
        if (phase == 280)
            game.release(0);
        if (phase == 300)
        {
            Rock* rock = gWorld->createRock();
            rock->init(VuVec2(-0.5f, 0.9f), VuVec2(0.5f, -0.6f), 1, true);
        }
        game.frame();
    }
}

class ThreadsGameLoopTest : public ::testing::Test
{
protected:
    void SetUp() override { GFX_REQUIRE_GL(); }
    void TearDown() override { gWorkerStart = startWorkerThread; }
    gametest::GlobalsGuard mGuard;
};

bool failToStart(VuThread&, unsigned long)
{
    return false;
}

bool drawFailsToStart(VuThread& thread, unsigned long stackSize)
{
    if (dynamic_cast<DrawThread*>(&thread))
        return false;
    return startWorkerThread(thread, stackSize);
}
} // namespace

TEST_F(ThreadsGameLoopTest, StartUpLogsInOrderAndTakesWorkersFromTheProcessorCount)
{
    struct Case
    {
        int cpu;
        int workers;
    };
    Case const cases[] = { { 1, 0 }, { 2, 1 }, { 3, 2 }, { 8, 2 } };
    for (Case const& k : cases)
    {
        GameLoopHarness game(k.cpu);
        gametest::LogCapture log;
        game.init();
        EXPECT_EQ(gWorkerThreadCount, k.workers) << k.cpu;
        EXPECT_EQ(gSimThread != nullptr, k.workers >= 1) << k.cpu;
        EXPECT_EQ(gDrawThread != nullptr, k.workers == 2) << k.cpu;
        EXPECT_EQ(gFluid->renderParticles == gFluid->particleCopy, k.workers > 0) << k.cpu;

        std::vector<std::string> want = { "CPU Count: " + std::to_string(k.cpu) + "\n", "Model: Test Tablet\n",
                                          "Language: en\n", "Phone: false\n" };
        char const* const inits[] = { "sound", "resource manager", "progression", "box2d", "world", "fluid",
                                      "smoke", "truck", "HUD", "fire", "scripting", "renderer" };
        for (char const* name : inits)
            want.push_back(std::string("Init ") + name + "...\n");
        std::vector<std::string> got;
        for (std::string const& line : log.mLines)
        {
            bool initLine = line.rfind("Init ", 0) == 0 && line.size() > 4 && line.substr(line.size() - 4) == "...\n";
            if (initLine || line.rfind("CPU", 0) == 0 || line.rfind("Model", 0) == 0 ||
                line.rfind("Language", 0) == 0 || line.rfind("Phone", 0) == 0)
                got.push_back(line);
        }
        EXPECT_EQ(got, want) << k.cpu;
        EXPECT_EQ(gState, STATE_MENU);
        EXPECT_NE(gLoading, nullptr);
        game.frames(25);
        EXPECT_EQ(gState, STATE_MENU);
    }
}

TEST_F(ThreadsGameLoopTest, TwoWorkersRunFrameAfterFrameAndStopAfterwards)
{
    // The scene used to wait for the mesh itself and leave the pass marked
    // pending: the second frame then waited for a mesh never started.
    GameLoopHarness game(3);
    game.boot();
    game.playLevel(smallLevel());
    game.press(0, gHud->gaugePos);
    game.frames(30);
    EXPECT_FALSE(isFluidMeshRunning());
    EXPECT_FALSE(isFluidStepRunning());
    EXPECT_GT(gFluid->count, 0);
    EXPECT_GT(gFluid->look->renderers[0].getCount() + gFluid->look->renderers[1].getCount(), 0);
    stopWorkerThreads();
    EXPECT_EQ(gSimThread, nullptr);
    EXPECT_EQ(gDrawThread, nullptr);
}

TEST_F(ThreadsGameLoopTest, WorkerThatFailsToStartIsDroppedAndTheGameRuns)
{
    struct Case
    {
        WorkerStartFn start;
        int workers;
        char const* name;
    };
    Case const cases[] = { { failToStart, 0, "simulation" }, { drawFailsToStart, 1, "draw" } };
    for (Case const& k : cases)
    {
        gWorkerStart = k.start;
        GameLoopHarness game(3);
        gametest::LogCapture log;
        game.boot();
        EXPECT_EQ(gWorkerThreadCount, k.workers) << k.name;
        EXPECT_NE(log.all().find(std::string("Couldn't start the ") + k.name + " thread"), std::string::npos)
            << log.all();
        game.playLevel(smallLevel());
        game.press(0, gHud->gaugePos);
        game.frames(20);
        EXPECT_GT(gFluid->count, 0) << k.name;
        gWorkerStart = startWorkerThread;
    }
}

TEST_F(ThreadsGameLoopTest, ResetWhileAStepRunsCollectsItBeforeRocksAndBodiesGo)
{
    GameLoopHarness game(2);
    game.boot();
    game.playLevel(smallLevel());
    game.press(0, gHud->gaugePos);
    game.frames(40);
    Rock* rock = gWorld->createRock();
    rock->init(VuVec2(0.0f, 0.5f), VuVec2(0.3f, -0.6f), 1, true);
    game.frames(5);
    ASSERT_EQ(gWorld->rocks.getCount(), 1);

    // As a menu command or a script could: in the middle of a step.
    gFluid->bringOutTheDead();
    startFluidStep();
    ASSERT_TRUE(isFluidStepRunning());
    resetLevel();
    EXPECT_FALSE(isFluidStepRunning());
    EXPECT_FALSE(isSimStepRunning());
    EXPECT_EQ(gWorld->rocks.getCount(), 0);
    EXPECT_EQ(getPendingPhysicsChanges(), 0);
    game.frames(10);
    EXPECT_EQ(gState, STATE_PLAY);
}

TEST_F(ThreadsGameLoopTest, SameInputsAndWorkerCountEndBitIdentical)
{
    for (int cpu : { 2, 3 })
    {
        std::vector<uint32_t> runs[2];
        for (std::vector<uint32_t>& run : runs)
        {
            GameLoopHarness game(cpu);
            game.boot();
            game.playLevel(smallLevel(700));
            // While the water flows, and after the rock fell.
            playScripted(game, 140);
            run = gameState();
            playScripted(game, 320);
            std::vector<uint32_t> later = gameState();
            run.insert(run.end(), later.begin(), later.end());
        }
        EXPECT_GT(runs[0].size(), 100u) << cpu;
        EXPECT_TRUE(runs[0] == runs[1]) << cpu;
    }
}

// One processor runs the game without a worker, two with one, three with
// two: the same play ends bit for bit the same, the dude's and the script's
// random draws falling between the spray's as they do beside a worker.
TEST_F(ThreadsGameLoopTest, EveryWorkerCountPlaysTheSameGame)
{
    std::vector<uint32_t> runs[3];
    for (int workers = 0; workers < 3; workers++)
    {
        GameLoopHarness game(workers + 1);
        game.boot();
        ASSERT_EQ(gWorkerThreadCount, workers);
        game.playLevel(smallLevel(700));
        playScripted(game, 140);
        runs[workers] = gameState();
        playScripted(game, 320);
        std::vector<uint32_t> later = gameState();
        runs[workers].insert(runs[workers].end(), later.begin(), later.end());
    }
    EXPECT_GT(runs[0].size(), 100u);
    EXPECT_TRUE(runs[1] == runs[0]) << "one worker against none";
    EXPECT_TRUE(runs[2] == runs[0]) << "two workers against none";
}

TEST_F(ThreadsGameLoopTest, TwoThousandFramesOfPlayWithTwoWorkers)
{
    GameLoopHarness game(3);
    game.boot();
    // Little water, so the run stays short under the thread checker.
    game.playLevel(smallLevel(500));
    for (int block = 0; block < 5; block++)
    {
        playScripted(game, 400);
        // Fresh water for the next block.
        resetLevel();
        gState = STATE_PLAY;
    }
    EXPECT_EQ(gFrame, 20 + 2000);
    EXPECT_EQ(gState, STATE_PLAY);
    EXPECT_FALSE(isFluidStepRunning());
    EXPECT_FALSE(isFluidMeshRunning());
}

TEST_F(ThreadsGameLoopTest, NoAllocationFromFrameToFrameWithTwoWorkers)
{
    GameLoopHarness game(3);
    game.boot();
    game.playLevel(smallLevel());
    game.press(0, gHud->gaugePos);
    game.frames(150);
    int n = VuGetAllocationCount();
    game.frames(100);
    EXPECT_EQ(VuGetAllocationCount(), n);
}

// A script that poses sixty boxes onto one point in every frame is stopped
// for the physics step's work on them after the same 28 frames with two
// workers as without (ScriptShareGameTest), and the game then ends as it
// does without workers.
TEST_F(ThreadsGameLoopTest, AScriptStoppedForItsStepWorkStopsAtTheSameFrameAtEveryWorkerCount)
{
    std::vector<uint32_t> ends[2];
    int run = 0;
    for (int cpu : {1, 3})
    {
        GameLoopHarness game(cpu);
        game.boot();
        game.playLevel(gameloop::smallLevelWithBoxes("tests/game/scripting/pile.lua"));
        game.frames(40);
        lua_State* L = gScripting->getState();
        lua_getglobal(L, "posed");
        EXPECT_EQ(lua_tointeger(L, -1), 28) << cpu;
        lua_pop(L, 1);
        ends[run++] = gameState();
    }
    EXPECT_GT(ends[0].size(), 100u);
    EXPECT_TRUE(ends[0] == ends[1]);
}
