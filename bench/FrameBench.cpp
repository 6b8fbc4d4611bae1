// The whole frame: gameFrame on a headless GL context while the truck
// sprays from both hoses, with 0 and 2 worker threads, in two levels: a
// small one with bodies, burning fire and a full pool (all but ten of
// FLUID_MAX_PARTICLES), and the last shipped level (its scenery, script and
// rocks) with the largest water setting (FLUID_MAX_PARTICLES, two hoses). The benchmark's time is the
// whole frame: the main thread's work and the GL work it queued, finished
// with glFinish inside the timed region (the software rasterizer otherwise
// catches up in a later, unlucky frame). The counters give the mean and the
// slowest frames, the frame's parts and the simulation step (on the worker,
// or inline with no workers) in microseconds per frame.

#include "base/VuInput.h"
#include "base/VuMemory.h"
#include "base/VuMemoryStream.h"
#include "base/VuTimer.h"
#include "base/VuVec3.h"
#include "game/Device.h"
#include "game/FrameProfile.h"
#include "game/Game.h"
#include "game/Globals.h"
#include "game/LevelFlow.h"
#include "game/WallClock.h"
#include "game/fluid/Fire.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Truck.h"
#include "game/hud/Hud.h"
#include "game/threads/Workers.h"
#include "game/world/World.h"
#include "gfx/VuViewport.h"
#include "platform/linux/HeadlessGlContext.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace
{
class BenchDevice : public Device
{
public:
    BenchDevice(int cpu) : mCpu(cpu) {}
    VuString getPath(VuString const& name) override { return VuString(DRIBBO_SOURCE_DIR) + "/" + name; }
    VuString getHomeDir() override { return VuString(""); } // nothing is saved
    int getCpuCount() const override { return mCpu; }

private:
    int mCpu;
};

// The clock of the start-up wait does not hold the benchmark up.
float sNow = 0.0f;
float readClock() { return sNow; }
void resetClock() { sNow = 0.0f; }
void sleepClock(float s) { sNow += s; }

const char* const kLevel =
    "<level amountloose=\"1000000\" firespeed=\"0.2\" firegrow=\"0.2\" fluidconf=\"3\">\n"
    "  <material name=\"wood\" texture=\"data/gfx/materials/wood.jpg\" density=\"2\" friction=\"0.4\""
    " restitution=\"0.1\"/>\n"
    "  <body id=\"1\" name=\"floor\" pos=\"0 -0.85\">\n"
    "    <shape><v>-1.6 -0.15</v><v>1.6 -0.15</v><v>1.6 0.15</v><v>-1.6 0.15</v></shape>\n"
    "  </body>\n"
    "  <body id=\"2\" name=\"left\" pos=\"-1.3 0\">\n"
    "    <shape><v>-0.05 -1</v><v>0.05 -1</v><v>0.05 1</v><v>-0.05 1</v></shape>\n"
    "  </body>\n"
    "  <body id=\"3\" name=\"right\" pos=\"1.3 0\">\n"
    "    <shape><v>-0.05 -1</v><v>0.05 -1</v><v>0.05 1</v><v>-0.05 1</v></shape>\n"
    "  </body>\n"
    "  <body id=\"4\" name=\"shelf\" pos=\"0.5 0.1\" rot=\"0.2\">\n"
    "    <shape><v>-0.4 -0.03</v><v>0.4 -0.03</v><v>0.4 0.03</v><v>-0.4 0.03</v></shape>\n"
    "  </body>\n"
    "  <body id=\"5\" name=\"crate\" dynamic=\"1\" pos=\"0.2 -0.6\">\n"
    "    <shape><v>-0.08 -0.08</v><v>0.08 -0.08</v><v>0.08 0.08</v><v>-0.08 0.08</v></shape>\n"
    "  </body>\n"
    "  <body id=\"6\" name=\"crate2\" dynamic=\"1\" pos=\"0.6 -0.6\">\n"
    "    <shape><v>-0.06 -0.06</v><v>0.06 -0.06</v><v>0.06 0.06</v><v>-0.06 0.06</v></shape>\n"
    "  </body>\n"
    "  <target pos=\"0.9 -0.68\"/>\n"
    "  <target pos=\"0.5 0.15\"/>\n"
    "  <target pos=\"1.1 -0.68\"/>\n"
    "  <dude pos=\"0.4 -0.68\"/>\n"
    "  <hut pos=\"1.0 -0.62\"/>\n"
    "</level>\n";

// The fire keeps burning and the level is never cleared, so the truck
// sprays on.
void keepPlaying()
{
    for (int i = 0; i < gFire->pointCount; i++)
        if (gFire->points[i].intensity < 0.5f)
            gFire->points[i].intensity = 0.5f;
    gState = STATE_PLAY;
}

struct Game
{
    BenchDevice device;
    VuInput input;
    VuViewport viewport;
    VuVec2 button;

    explicit Game(int cpu) : device(cpu) {}

    void frame()
    {
        viewport.init(0, 0, 512, 384);
        viewport.setModeOrtho();
        viewport.scale(VuVec3(0.75f, 1.0f, 1.0f));
        gHud->gaugePos = button;
        holdSprayButton();
        gameFrame(device);
        device.input.touchPressed[0] = false;
    }

    // The spray button held in slot 0, so the truck sprays every frame.
    void holdSprayButton()
    {
        Device::Input& in = device.input;
        VuVec3 p = viewport.project(VuVec3(button.x, button.y, 0.0f));
        in.touchCount = 1;
        in.touchList[0] = 0;
        in.touchActive[0] = in.touchHeld[0] = true;
        in.touchPos[0][0] = int(p.x);
        in.touchPos[0][1] = int(p.y);
    }
};

HeadlessGlContext* context()
{
    static HeadlessGlContext* sContext = nullptr;
    if (!sContext)
    {
        sContext = new HeadlessGlContext;
        sContext->create(512, 384);
    }
    return sContext->isValid() ? sContext : nullptr;
}

// One game for the process (the singletons are global), started with two
// workers; a run with none stops them. The water is then built for render
// copies in both runs.
Game* game()
{
    static Game* sGame = nullptr;
    if (sGame)
        return sGame;
    int cpu = 3;
    gWallClockSeam = WallClockSeam{ readClock, resetClock, sleepClock, defaultWallClock().monotonic };
    Game* g = new Game(cpu);
    memset(&g->device.input, 0, sizeof(g->device.input));
    srand(3);
    gameInit(g->device, g->input, g->viewport);
    g->button = VuVec2(gWorldMaxX - 0.18f, 0.18f - gCropY);
    for (int i = 0; i < 20; i++)
        g->frame();
    sGame = g;
    return g;
}

const float kLastLevelAim = -0.5f;

enum BenchLevel
{
    SMALL_LEVEL,
    LAST_LEVEL_LARGEST_WATER,
};

// The level's file; the shipped one with the largest water setting and
// water enough to spray on for as long as the benchmark runs.
std::string levelText(int which, std::string& name)
{
    if (which == SMALL_LEVEL)
    {
        name = "bench.xml";
        return kLevel;
    }
    name = "data/worlds/4/level12.xml";
    std::string text;
    if (FILE* f = fopen((std::string(DRIBBO_SOURCE_DIR) + "/" + name).c_str(), "rb"))
    {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        fclose(f);
    }
    size_t at = text.find("<level");
    if (at == std::string::npos)
        return "";
    size_t end = text.find('>', at);
    std::string element = std::regex_replace(text.substr(at, end - at),
                                             std::regex(" (fluidconf|amountloose)=\"[0-9]*\""), "");
    element += " fluidconf=\"3\" amountloose=\"1000000\"";
    return text.substr(0, at) + element + text.substr(end);
}

// Starts the level (once per run of the benchmark) and sprays until the
// pool is full or 3000 frames have passed; false when it cannot be read.
bool playLevel(Game* g, int which)
{
    static int sPlaying = -1;
    if (sPlaying == which)
        return true;
    std::string name;
    std::string level = levelText(which, name);
    if (level.empty())
        return false;
    VuMemoryStream<4096> in;
    in.writeBuffer(level.data(), (unsigned long)level.size());
    gWorld->loadLevel(in, int(level.size()));
    gCurrentLevel = name.c_str();
    resetLevel();
    gState = STATE_PLAY;
    // The shipped level's stream would fly off the screen at the starting
    // aim; aimed lower it pools in the level, as a player's water does.
    if (which == LAST_LEVEL_LARGEST_WATER)
        gTruck->targetAngle = kLastLevelAim;
    for (int i = 0; i < 3000 && gFluid->count < FLUID_MAX_PARTICLES - 10; i++)
    {
        keepPlaying();
        // A level's script may hold the controls back at first; the button
        // is pressed anew until the truck sprays.
        g->device.input.touchPressed[0] = !gTruck->emitting;
        g->frame();
    }
    sPlaying = which;
    return true;
}

void BM_GameFrame(benchmark::State& state)
{
    int workers = int(state.range(0));
    if (!context())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    Game* g = game();
    if (!playLevel(g, int(state.range(1))))
    {
        state.SkipWithError("the level cannot be read");
        return;
    }
    if (gWorkerThreadCount != workers)
    {
        stopWorkerThreads();
        startWorkerThreads(workers);
    }
    // Nothing left over from the set-up is charged to the first frame.
    glFinish();
    resetFrameProfile();
    double mainTotal = 0.0;
    double glTotal = 0.0;
    std::vector<double> frames;
    int particles = 0;
    for (auto _ : state)
    {
        keepPlaying();
        double t0 = VuTimer::getMonotonicSeconds();
        g->frame();
        double t1 = VuTimer::getMonotonicSeconds();
        glFinish();
        double t2 = VuTimer::getMonotonicSeconds();
        mainTotal += t1 - t0;
        glTotal += t2 - t1;
        frames.push_back(t2 - t0);
        particles += gFluid->count;
        state.SetIterationTime(t2 - t0);
    }
    double n = double(state.iterations());
    std::sort(frames.begin(), frames.end());
    // The mean of the slowest twentieth of the frames (at least one).
    size_t slow = std::max<size_t>(1, frames.size() / 20);
    double slowTotal = 0.0;
    for (size_t i = frames.size() - slow; i < frames.size(); i++)
        slowTotal += frames[i];
    FrameProfile const& p = gFrameProfile;
    state.counters["frame_mean_us"] = (mainTotal + glTotal) / n * 1e6;
    state.counters["frame_max_us"] = frames.empty() ? 0.0 : frames.back() * 1e6;
    state.counters["frame_slowest5pct_us"] = frames.empty() ? 0.0 : slowTotal / double(slow) * 1e6;
    state.counters["gl_finish_us"] = glTotal / n * 1e6;
    state.counters["main_us"] = mainTotal / n * 1e6;
    state.counters["script_us"] = p.script / n * 1e6;
    state.counters["actors_fire_us"] = p.actors / n * 1e6;
    state.counters["touch_phys_us"] = p.touchPhysics / n * 1e6;
    state.counters["scene_us"] = p.scene / n * 1e6;
    state.counters["sim_step_us"] = p.simStep.load() / n * 1e6;
    state.counters["particles"] = particles / n;
    state.counters["workers"] = gWorkerThreadCount;
    state.counters["max_particles"] = gFluid->maxParticles;
    state.counters["hoses"] = gTruck->twoHoses ? 2 : 1;
}
} // namespace

BENCHMARK(BM_GameFrame)
    ->ArgNames({ "workers", "level" })
    ->Args({ 0, SMALL_LEVEL })
    ->Args({ 2, SMALL_LEVEL })
    ->Args({ 0, LAST_LEVEL_LARGEST_WATER })
    ->Args({ 2, LAST_LEVEL_LARGEST_WATER })
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
