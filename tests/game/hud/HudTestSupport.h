#pragma once

// A whole HUD on a headless landscape screen: the game globals it reads, a
// loopback sound manager, the shared resources, a progress file in a scratch
// home, a level world and fluid, and touches given in world units.

#include "audio/VuAudioChannel.h"
#include "base/VuInput.h"
#include "base/VuMemory.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/GameTestSupport.h"
#include "game/ImageFixtures.h"
#include "game/Progression.h"
#include "game/fluid/Fluid.h"
#include "game/hud/Hud.h"
#include "game/resources/Snd.h"
#include "game/world/World.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "support/LevelPhysics.h"
#include "support/OffscreenTarget.h"
#include "support/RenderScene.h"
#include "support/ScreenPicture.h"
#include "support/SharedResources.h"
#include "support/SoundScene.h"
#include "support/TestDevice.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace hudtest
{
enum { SCREEN_W = 960, SCREEN_H = 720 };

enum Touch
{
    NONE,
    PRESS,
    HOLD,
    RELEASE
};

// Data names go to a chosen root (the checkout, or a scratch folder of
// fixtures); the home folder is scratch; the screen class is the test's.
using HudDevice = support::TestDevice;

class HudTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        mDevice.home = mHome.path();
        setGameGlobals(mDevice, mInput, mViewport);
        gCropY = 1.0f;

        ASSERT_TRUE(support::startLoopbackSnd(mSnd));
        mResources.start();
        mProgression = new (VU_MEM_DEFAULT) Progression;
        gProgression = mProgression;

        support::startLevelPhysics(support::BODIES_MAY_SLEEP);
        gFluid = new (VU_MEM_DEFAULT) Fluid(false);
        gFluid->init(VuVec2(0.0f, 0.0f));
        gTruck = nullptr;

        makeScreen();
        mHud = new (VU_MEM_DEFAULT) Hud;
        gHud = mHud;
    }

    void TearDown() override
    {
        VU_DELETE(mHud);
        VU_DELETE(gFluid);
        support::stopLevelPhysics();
        VU_DELETE(mProgression);
        mResources.stop();
        mScreen.reset();
    }

    // A landscape framebuffer of the tablet's proportions and the game's
    // camera over it: x -4/3..4/3, y -1..1.
    void makeScreen()
    {
        mScreen.emplace(SCREEN_W, SCREEN_H);
        ASSERT_TRUE(mScreen->complete());

        mViewport.init(0, 0, SCREEN_W, SCREEN_H);
        mViewport.setMode(VuViewport::MODE_CAMERA_2D);
        mViewport.setWidth(2.0f * gWorldMaxX);
        mViewport.setNearFar(-1.0f, 3.0f);
        mViewport.updateProjection();
        mViewport.updateModelview();
        mRenderer.resetState();
        mRenderer.setViewport(mViewport);
        mDevice.input.screenWidth = SCREEN_W;
        mDevice.input.screenHeight = SCREEN_H;
    }

    // Fills touch slot 0 for one frame at a world point, as the shell does.
    void touch(Touch what, VuVec2 at)
    {
        Device::Input& in = mDevice.input;
        mDevice.clearInput();
        VuVec3 p = mViewport.project(VuVec3(at.x, at.y, 0.0f));
        in.touchPos[0][0] = int(lroundf(p.x));
        in.touchPos[0][1] = int(lroundf(p.y));
        if (what != NONE)
        {
            in.touchCount = 1;
            in.touchList[0] = 0;
            in.touchActive[0] = true;
            in.touchHeld[0] = what == PRESS || what == HOLD;
            in.touchPressed[0] = what == PRESS;
            in.touchReleased[0] = what == RELEASE;
        }
        mViewport.pick(in.touchPos[0][0], in.touchPos[0][1], 0.0f);
        // The player's own touches, as the frame driver keeps them.
        gOriginalDevice.input = in;
        // A script's touch is the device's alone: the player touches nothing
        // and was last at the same place, where the shell picks.
        if (mScriptTouches)
            gOriginalDevice.clearInput();
    }

    // One game frame of the HUD: update, then the render on a cleared screen.
    void frame(Touch what = NONE, VuVec2 at = VuVec2(0.0f, 0.0f))
    {
        touch(what, at);
        mHud->update();
        redraw();
        gTime += 0.016f;
    }

    // The render alone, on a cleared screen: what the frame shows drawn again.
    void redraw()
    {
        mScreen->bind();
        glViewport(0, 0, SCREEN_W, SCREEN_H);
        support::startRenderer(mRenderer, mViewport);
        glClearColor(mBehind.r / 255.0f, mBehind.g / 255.0f, mBehind.b / 255.0f, mBehind.a / 255.0f);
        mRenderer.clear(true, false);
        mHud->render(&mRenderer);
    }

    void frames(int n)
    {
        for (int i = 0; i < n; i++)
            frame();
    }

    // Press, release, then the frame on which the update acts.
    void tap(VuVec2 at)
    {
        frame(PRESS, at);
        frame(RELEASE, at);
        frame();
    }

    // A tap as a level's script makes it, on slot 0 of the device only.
    void scriptTap(VuVec2 at)
    {
        mScriptTouches = true;
        tap(at);
        mScriptTouches = false;
    }

    // The HUD of the checkout's data with the menu faded in.
    void initMenu()
    {
        mHud->init();
        gState = STATE_MENU;
        frames(20);
    }

    // The world centre of a region of a box.
    static VuVec2 centreOf(GuiBox const& box, VuString const& command)
    {
        VuVec2 min, max;
        box.getSelectBounds(box.getIndex(command), min, max);
        return (min + max) * 0.5f;
    }

    std::vector<unsigned char> readScreen() { return mScreen->read(); }

    // The pixel under a world point.
    gfxtest::Rgba pixelAt(std::vector<unsigned char> const& pixels, VuVec2 at)
    {
        VuVec3 p = mViewport.project(VuVec3(at.x, at.y, 0.0f));
        int x = int(p.x), y = SCREEN_H - 1 - int(p.y);
        unsigned char const* q = &pixels[(size_t(y) * SCREEN_W + x) * 4];
        return gfxtest::Rgba{ q[0], q[1], q[2], q[3] };
    }

    // Writes the screen as a PNG for a look by eye, into the folder named by
    // DRIBBO_HUD_FRAMES when that is set.
    void savePng(std::vector<unsigned char> const& pixels, char const* name)
    {
        char const* folder = getenv("DRIBBO_HUD_FRAMES");
        if (!folder || !*folder)
            return;
        support::writeScreenPicture(std::string(folder) + "/" + name + ".png", pixels, SCREEN_W, SCREEN_H);
    }

    // Pool channels now playing the buffer, with their pitches.
    std::vector<float> playing(VuAudioBuffer* buffer)
    {
        std::vector<float> pitches;
        for (int i = 0; i < mSnd.audio.getPoolCount(); i++)
        {
            VuAudioChannel* c = mSnd.audio.getPoolChannel(i);
            if (buffer && c->isPlaying() && c->getBuffer() == buffer)
                pitches.push_back(c->getPitch());
        }
        return pitches;
    }

    gametest::GlobalsGuard mGuard;
    gametest::ScratchDir mHome;
    HudDevice mDevice;
    VuInput mInput;
    VuViewport mViewport;
    VuRenderer mRenderer;
    Snd mSnd;
    support::SharedResources mResources;
    Progression* mProgression = nullptr;
    Hud* mHud = nullptr;
    std::optional<support::OffscreenTarget> mScreen;
    // Touches given are a script's, not the player's.
    bool mScriptTouches = false;
    // What the HUD is drawn over: nothing, or the colour of a level's scene.
    gfxtest::Rgba mBehind{ 0, 0, 0, 0 };
};

inline std::string str(VuString const& s)
{
    return s.getCString();
}
} // namespace hudtest
