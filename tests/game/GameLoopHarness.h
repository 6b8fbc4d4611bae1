#pragma once

// Runs the whole game as the shell does: gameInit once, then gameFrame per
// frame, on the checkout's data, with a chosen processor count, a scratch
// home folder for the progress file, a wall clock driven by the test (the
// start-up wait costs no real time) and touches given in world units. The
// destructor stops the workers, frees every singleton and puts every game
// global back as it found it, so several runs fit in one test process and
// the tests after it see the globals as they were.

#include "base/VuInput.h"
#include "base/VuMemory.h"
#include "base/VuMemoryStream.h"
#include "base/VuVec3.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/FrameDriver.h"
#include "game/Game.h"
#include "game/GameTestSupport.h"
#include "game/Globals.h"
#include "game/LevelFlow.h"
#include "game/Progression.h"
#include "game/SceneRenderer.h"
#include "game/SolutionFile.h"
#include "game/WallClock.h"
#include "game/fluid/Dude.h"
#include "game/fluid/Fire.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Hut.h"
#include "game/fluid/Rock.h"
#include "game/fluid/Smoke.h"
#include "game/fluid/Truck.h"
#include "game/hud/Hud.h"
#include "game/resources/ResourceManager.h"
#include "game/resources/Snd.h"
#include "game/resources/TexRect.h"
#include "game/scripting/Scripting.h"
#include "game/threads/DrawThread.h"
#include "game/threads/PhysicsQueue.h"
#include "game/threads/Workers.h"
#include "game/world/ContactSounds.h"
#include "game/world/Joint.h"
#include "game/world/World.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "platform/ios/ScreenViewport.h"
#include "platform/ios/TouchPass.h"
#include "support/ClassSounds.h"
#include "support/RenderScene.h"
#include "support/TestDevice.h"

#include <box2d/b2_world.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gameloop
{
// Frames 1 to 19 load; frame 20 is the first normal one.
const int LOADING_FRAMES = 19;

// A wall clock that only moves when the game sleeps or the test says so.
struct FakeClock
{
    static float& now()
    {
        static float sNow = 0.0f;
        return sNow;
    }
    static float& slept()
    {
        static float sSlept = 0.0f;
        return sSlept;
    }
    // What work takes: only a test moves it, so that a script's share of
    // the frame never depends on how fast the machine is.
    static double& worked()
    {
        static double sWorked = 0.0;
        return sWorked;
    }
    static float read() { return now(); }
    static void reset() { now() = 0.0f; }
    static void sleep(float seconds)
    {
        now() += seconds;
        slept() += seconds;
    }
    static double monotonic() { return worked(); }
    static WallClockSeam seam() { return WallClockSeam{ read, reset, sleep, monotonic }; }
};

class GameLoopHarness
{
public:
    // cpu: the processor count the device reports (1: no workers, 2: one,
    // 3: two). The game is not started until init().
    // tablet: the viewport and the touch pixels of the headless program's
    // tablet screen (portrait, turned), so that touches given in world units
    // land on the very pixels the program would make of its touch script;
    // otherwise a small square view of the test framebuffer.
    explicit GameLoopHarness(int cpu, bool tablet = false)
        : mDevice(DRIBBO_SOURCE_DIR, mHome.path()), mTablet(tablet)
    {
        // Data from the checkout, home in a scratch folder, facts as chosen.
        mDevice.cpus = cpu;
        mDevice.model = "Test Tablet";
        gWallClockSeam = FakeClock::seam();
        FakeClock::now() = 0.0f;
        FakeClock::slept() = 0.0f;
        FakeClock::worked() = 0.0;
        memset(&mDevice.input, 0, sizeof(mDevice.input));
        mDevice.input.screenWidth = tablet ? levelsolution::TABLET_WIDTH : gfxtest::FB_SIZE;
        mDevice.input.screenHeight = tablet ? levelsolution::TABLET_HEIGHT : gfxtest::FB_SIZE;
        gCropY = 1.0f;
        shapeViewport();
    }

    ~GameLoopHarness() { shutdown(); }

    bool hasGl() const { return gfxtest::glContext() != nullptr; }

    void init()
    {
        // The class-wide state a process keeps from one game to the next:
        // a game in this process starts where a fresh program would.
        srand(1);
        Fluid::stealIndex = 0;
        Fluid::newId = 0;
        Dude::sIdleTimer = 0.0f;
        ContactSounds::sHitTimer = 0.0f;
        ContactSounds::sRubFade = 0.0f;
        ContactSounds::sHitSound = 0;
        ContactSounds::sHitAmount = 0.0f;
        ContactSounds::sRubAmount = 0.0f;
        gameInit(mDevice, mInput, mViewport);
        mStarted = true;
    }

    // One frame as the shell gives it: the viewport set up, the touches of
    // this frame in the input block, gameFrame, then the touches aged.
    void frame()
    {
        shapeViewport();
        fillInput();
        if (pickTouches)
            mViewport.pick(mDevice.input.touchPos[0][0], mDevice.input.touchPos[0][1], 1.0f);
        gameFrame(mDevice);
        ageTouches();
    }

    void frames(int n)
    {
        for (int i = 0; i < n; i++)
            frame();
    }

    // One frame as the shell's view draws it, the touch block written by a
    // touch pass that the test (or a window's input) fed between frames
    // instead of by press and release: the pass completes the block, the
    // menus pick at the first slot, the game runs its frame, and the pass
    // retires what ended.
    void frameThrough(TouchPass& pass)
    {
        shapeViewport();
        double const accel[3] = { 0.0, 0.0, 0.0 };
        pass.beforeFrame(mDevice, accel, mDevice.input.screenWidth, mDevice.input.screenHeight);
        mViewport.pick(mDevice.input.touchPos[0][0], mDevice.input.touchPos[0][1], 1.0f);
        gameFrame(mDevice);
        pass.afterFrame(mDevice);
    }

    // gameInit and the frames up to and including frame 20.
    void boot()
    {
        init();
        frames(LOADING_FRAMES + 1);
    }

    // Loads a level document as the HUD does (the state machine is not
    // there in these tests) and starts playing it.
    void playLevel(std::string const& xml, char const* name = "levels/test/level.xml")
    {
        VuMemoryStream<4096> in;
        in.writeBuffer(xml.data(), (unsigned long)xml.size());
        gWorld->loadLevel(in, int(xml.size()));
        gCurrentLevel = name;
        resetLevel();
        gState = STATE_PLAY;
        // The spray button is where the HUD's drawing will put it, so that a
        // touch of the first frame finds it.
        gHud->gaugePos = Hud::sprayButtonPos();
    }

    // Touches in world units, turned into pixels through the viewport.
    void press(int slot, VuVec2 const& w)
    {
        mTouch[slot] = Touch{ true, true, false, w };
    }
    void moveTo(int slot, VuVec2 const& w) { mTouch[slot].pos = w; }
    void release(int slot)
    {
        mTouch[slot].down = false;
        mTouch[slot].released = true;
    }

    // A press held for a frame, then let go, and a frame for the page to
    // act on it.
    void tap(VuVec2 const& w)
    {
        press(0, w);
        frame();
        release(0);
        frame();
        frame();
    }

    void key(int code, bool down) { mInput.setKeyDown(code, down); }
    // Down and up within one frame, as a quick tap on a keyboard.
    void tapKey(int code)
    {
        mInput.setKeyDown(code, true);
        mInput.setKeyDown(code, false);
    }

    VuVec2 pixelToWorld(int x, int y) const
    {
        VuVec3 w = mViewport.unproject(VuVec3(float(x), float(y), 0.0f));
        return VuVec2(w.x, w.y);
    }

    // Stops the workers and frees everything gameInit made.
    void shutdown()
    {
        if (!mStarted)
            return;
        mStarted = false;
        stopWorkerThreads();
        applyPhysicsChanges();
        if (gScripting)
            gScripting->unload();
        VU_DELETE(gLoading);
        gLoading = nullptr;
        VU_DELETE(gRenderer);
        VU_DELETE(gScripting);
        VU_DELETE(gFire);
        VU_DELETE(gHud);
        VU_DELETE(gTruck);
        VU_DELETE(gWaterSmoke);
        VU_DELETE(gSmoke);
        VU_DELETE(gFluid);
        VU_DELETE(gWorld);
        VU_DELETE(gPhysWorld);
        VU_DELETE(gProgression);
        VU_DELETE(gResourceManager);
        VU_DELETE(gSnd);
        gSnd = nullptr;
        // The loading frames handed the classes sounds of the audio just closed.
        support::forgetClassSounds();
        gRenderer = nullptr;
        gScripting = nullptr;
        gFire = nullptr;
        gHud = nullptr;
        gTruck = nullptr;
        gWaterSmoke = nullptr;
        gSmoke = nullptr;
        gFluid = nullptr;
        gWorld = nullptr;
        gPhysWorld = nullptr;
        gStaticPhysBody = nullptr;
        gProgression = nullptr;
        gResourceManager = nullptr;
        for (int i = 0; i < Device::MAX_TOUCHES; i++)
        {
            gGrabConvex[i] = nullptr;
            gGrabConvexJoint[i] = nullptr;
            gGrabHandle[i] = nullptr;
        }
        gFrame = 0;
        gState = 0;
        gFrameDriver.reset();
        gDevice = nullptr;
        gInput = nullptr;
        gViewport = nullptr;
    }

    // As the shell does, the menus test their regions against the first
    // touch: for tests that tap the HUD's buttons.
    bool pickTouches = false;

    gametest::ScratchDir mHome;
    support::TestDevice mDevice;
    VuInput mInput;
    VuViewport mViewport;

private:
    struct Touch
    {
        bool down;
        bool pressed;
        bool released;
        VuVec2 pos;
    };

    // The shell's viewport: the square framebuffer shows the play area's
    // x in [-4/3, 4/3] and y in [-1, 1].
    void shapeViewport()
    {
        if (mTablet)
        {
            gCropY = shapeScreenViewport(mViewport, levelsolution::TABLET_WIDTH, levelsolution::TABLET_HEIGHT);
            return;
        }
        support::orthoView(mViewport);
        mViewport.scale(VuVec3(0.75f, 1.0f, 1.0f));
    }

    void fillInput()
    {
        Device::Input& in = mDevice.input;
        in.touchCount = 0;
        for (int i = 0; i < Device::MAX_TOUCHES; i++)
        {
            Touch const& t = mTouch[i];
            // As the shell's touch pass does: an ended touch stays active
            // through the frame that sees its release.
            in.touchActive[i] = t.down || t.released;
            in.touchHeld[i] = t.down;
            in.touchPressed[i] = t.pressed;
            in.touchReleased[i] = t.released;
            if (t.down || t.released)
            {
                if (mTablet)
                {
                    levelsolution::pixelOf(t.pos.x, t.pos.y, in.touchPos[i][0], in.touchPos[i][1]);
                }
                else
                {
                    VuVec3 p = mViewport.project(VuVec3(t.pos.x, t.pos.y, 0.0f));
                    in.touchPos[i][0] = (int)lroundf(p.x);
                    in.touchPos[i][1] = (int)lroundf(p.y);
                }
                in.touchList[in.touchCount++] = i;
            }
        }
    }

    void ageTouches()
    {
        for (Touch& t : mTouch)
        {
            t.pressed = false;
            t.released = false;
        }
    }

    Touch mTouch[Device::MAX_TOUCHES] = {};
    // Restores after shutdown has run: members go after the destructor's body.
    gametest::GlobalsGuard mGlobalsBefore;
    bool mStarted = false;
    bool mTablet;
};

// A small level: a floor across the play area, a dynamic crate with a grab
// handle, one fire target on the floor right of the middle, a dude and a
// hut. amountloose limits the water.
inline std::string smallLevel(int amountloose = 5000, char const* extra = "")
{
    return std::string("<level amountloose=\"") + std::to_string(amountloose) +
           "\">\n"
           "  <material name=\"wood\" texture=\"data/gfx/materials/wood.jpg\" density=\"2\" friction=\"0.4\""
           " restitution=\"0.1\"/>\n"
           "  <body id=\"1\" name=\"floor\" pos=\"0 -0.85\">\n"
           "    <shape><v>-1.6 -0.15</v><v>1.6 -0.15</v><v>1.6 0.15</v><v>-1.6 0.15</v></shape>\n"
           "  </body>\n"
           "  <body id=\"2\" name=\"crate\" dynamic=\"1\" pos=\"0.2 -0.6\">\n"
           "    <shape><v>-0.08 -0.08</v><v>0.08 -0.08</v><v>0.08 0.08</v><v>-0.08 0.08</v></shape>\n"
           "  </body>\n"
           "  <handle body=\"2\" pos=\"0 0\"/>\n"
           "  <target pos=\"0.8 -0.68\"/>\n"
           "  <dude pos=\"0.4 -0.68\"/>\n"
           "  <hut pos=\"1.1 -0.62\"/>\n" +
           extra + "</level>\n";
}
// The small level with a level script.
inline std::string smallLevelWithScript(char const* script)
{
    std::string level = smallLevel();
    level.replace(0, 7, std::string("<level script=\"") + script + "\" ");
    return level;
}
// The small level with sixty small boxes, b1 to b60, standing apart (on a
// grid of ten by six, 0.27 from one another), and a level script.
inline std::string smallLevelWithBoxes(char const* script)
{
    std::string boxes;
    for (int i = 1; i <= 60; i++)
    {
        boxes += "  <body id=\"" + std::to_string(10 + i) + "\" name=\"b" + std::to_string(i) +
                 "\" dynamic=\"1\" pos=\"" + std::to_string(-1.3 + (i % 10) * 0.27) + " " +
                 std::to_string(-0.3 + (i / 10) * 0.27) +
                 "\">\n    <shape><v>-0.02 -0.02</v><v>0.02 -0.02</v><v>0.02 0.02</v><v>-0.02 0.02</v></shape>\n"
                 "  </body>\n";
    }
    std::string level = smallLevel(5000, boxes.c_str());
    level.replace(0, 7, std::string("<level script=\"") + script + "\" ");
    return level;
}
} // namespace gameloop
