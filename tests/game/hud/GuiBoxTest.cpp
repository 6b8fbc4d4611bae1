#include "game/hud/GuiBox.h"

#include "audio/VuAudioChannel.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/GameTestSupport.h"
#include "game/ImageFixtures.h"
#include "game/resources/Snd.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "support/RenderScene.h"
#include "support/SharedResources.h"
#include "support/SoundScene.h"
#include "support/TestDevice.h"

#include <cmath>
#include <string>
#include <vector>

using gametest::GlobalsGuard;
using gametest::LogCapture;
using gametest::ScratchDir;
using gfxtest::near;
using gfxtest::pixelAt;
using gfxtest::Rgba;

namespace
{
// Every data name from the checkout; the screen class is the test's choice.
using support::TestDevice;

// What the shell leaves in slot 0 for one frame.
enum Touch
{
    NONE,    // no finger
    PRESS,   // began since the last frame
    HOLD,    // still down
    RELEASE, // lifted since the last frame
    TAP      // began and ended between two frames
};

// A 64 by 64 PNG of one colour, or of the four quadrants: red top left,
// green top right, blue bottom left, white bottom right.
std::vector<unsigned char> plainPng(int w, int h, Rgba c)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < w * h; i++)
    {
        pixels.push_back((unsigned char)c.r);
        pixels.push_back((unsigned char)c.g);
        pixels.push_back((unsigned char)c.b);
        pixels.push_back((unsigned char)c.a);
    }
    return imagetest::png(w, h, 6, pixels);
}

// The box on a sound manager with a loopback device, the shared resources
// (with the checkout's click) and a screen viewport. Picking runs on a 1000
// pixel viewport so that a pixel is 0.002 world units, finer than the tablet
// margin; drawing goes to the headless 64 pixel framebuffer with the same
// ortho camera.
class GuiBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        gDevice = &mDevice;
        ASSERT_TRUE(support::startLoopbackSnd(mSnd));
        ASSERT_TRUE(mResources.start()->shader2dTex.isLoaded());
        ASSERT_NE(mResources->clickSound, nullptr);

        support::orthoView(mViewport, 1000, 1000);
        gViewport = &mViewport;
        support::startOrthoScene(mDrawViewport, mRenderer, true);

        mBackground = mDir.write("panel.png", plainPng(64, 64, { 64, 64, 64, 255 }));
        mSelect = mDir.write("panel_select.png", imagetest::png(64, 64, 6, imagetest::quadrants(64, 64, 4)));
    }

    void TearDown() override
    {
        mResources.stop();
        gViewport = nullptr;
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // A box over the whole screen with the test's two 64 pixel images.
    void initBox(GuiBox& box)
    {
        box.init(mBackground.c_str(), mSelect.c_str(), 8);
        box.center = VuVec2(0.0f, 0.0f);
        box.halfSize = VuVec2(1.0f, 1.0f);
    }

    // Fills slot 0 for one frame with the finger at a world point and points
    // the viewport's pick at it, as the shell does before the game draws.
    void touch(Touch what, VuVec2 at)
    {
        Device::Input& in = mDevice.input;
        mDevice.clearInput();
        if (what != NONE)
        {
            in.touchCount = 1;
            in.touchList[0] = 0;
            in.touchActive[0] = true;
            in.touchHeld[0] = what == PRESS || what == HOLD;
            in.touchPressed[0] = what == PRESS || what == TAP;
            in.touchReleased[0] = what == RELEASE || what == TAP;
        }
        VuVec3 p = mViewport.project(VuVec3(at.x, at.y, 0.0f));
        in.touchPos[0][0] = int(lroundf(p.x));
        in.touchPos[0][1] = int(lroundf(p.y));
        mViewport.pick(in.touchPos[0][0], in.touchPos[0][1], 0.0f);
    }

    // One frame of the box: the touch, then the picking render.
    void frame(GuiBox& box, Touch what, VuVec2 at)
    {
        touch(what, at);
        box.render(&mRenderer, true);
    }

    // Pool channels now playing the click.
    int clicks()
    {
        int n = 0;
        for (int i = 0; i < mSnd.audio.getPoolCount(); i++)
        {
            VuAudioChannel* c = mSnd.audio.getPoolChannel(i);
            if (c->isPlaying() && c->getBuffer() == mResources->clickSound)
            {
                EXPECT_FLOAT_EQ(c->getVolume(), 1.0f);
                EXPECT_FLOAT_EQ(c->getPitch(), 1.0f);
                n++;
            }
        }
        return n;
    }

    GlobalsGuard mGuard;
    ScratchDir mDir;
    TestDevice mDevice;
    Snd mSnd;
    support::SharedResources mResources;
    VuViewport mViewport;
    VuViewport mDrawViewport;
    VuRenderer mRenderer;
    std::string mBackground;
    std::string mSelect;
};

std::string str(VuString const& s)
{
    return s.getCString();
}
} // namespace

TEST_F(GuiBoxTest, DefaultsAndRegionsInPixelsOfTheBackground)
{
    GuiBox box;
    EXPECT_EQ(box.current, -1);
    EXPECT_TRUE(box.input);
    EXPECT_EQ(str(box.getSelection()), "");
    EXPECT_FLOAT_EQ(box.halfSize.x, 1.0f);
    EXPECT_FLOAT_EQ(box.halfSize.y, 1.0f);
    EXPECT_FLOAT_EQ(box.scale, 1.0f);
    EXPECT_FALSE(box.drawSelect);
    EXPECT_FLOAT_EQ(box.alpha, 1.0f);

    // 200 by 100 pixels; regions come in y down from the top, are kept y up.
    std::string wide = mDir.write("wide.jpg", imagetest::jpeg(200, 100, imagetest::quadrants(200, 100, 3)));
    box.init(wide.c_str(), mSelect.c_str(), 8);
    EXPECT_TRUE(box.drawSelect);
    EXPECT_FALSE(box.blended); // not a PNG: not trimmed
    EXPECT_EQ(box.selectTexture.getWidth(), 64);
    box.center = VuVec2(1.0f, -2.0f);
    box.halfSize = VuVec2(2.0f, 1.0f);
    box.scale = 0.5f; // the box spans x 0..2, y -2.5..-1.5

    box.addSelection(VuVec2(0, 0), VuVec2(50, 25), "one");
    box.addSelection(VuVec2(100, 50), VuVec2(200, 100), "two");
    box.addSelection(VuVec2(20, 10), VuVec2(40, 90), "three");
    box.selections[1]->enabled = false;
    ASSERT_EQ(box.selections.getCount(), 3);
    struct Case
    {
        int index;
        VuVec2 min, max;           // fractions, y up
        VuVec2 worldMin, worldMax; // the rectangle on screen
    } cases[] = {
        { 0, { 0.0f, 0.75f }, { 0.25f, 1.0f }, { 0.0f, -1.75f }, { 0.5f, -1.5f } },
        { 1, { 0.5f, 0.0f }, { 1.0f, 0.5f }, { 1.0f, -2.5f }, { 2.0f, -2.0f } }, // disabled: still has bounds
        { 2, { 0.1f, 0.1f }, { 0.2f, 0.9f }, { 0.2f, -2.4f }, { 0.4f, -1.6f } },
    };
    for (Case const& k : cases)
    {
        GuiBox::Selection const& s = *box.selections[k.index];
        EXPECT_NEAR(s.min.x, k.min.x, 1e-6f) << k.index;
        EXPECT_NEAR(s.min.y, k.min.y, 1e-6f) << k.index;
        EXPECT_NEAR(s.max.x, k.max.x, 1e-6f) << k.index;
        EXPECT_NEAR(s.max.y, k.max.y, 1e-6f) << k.index;
        VuVec2 lo, hi;
        box.getSelectBounds(k.index, lo, hi);
        EXPECT_NEAR(lo.x, k.worldMin.x, 1e-5f) << k.index;
        EXPECT_NEAR(lo.y, k.worldMin.y, 1e-5f) << k.index;
        EXPECT_NEAR(hi.x, k.worldMax.x, 1e-5f) << k.index;
        EXPECT_NEAR(hi.y, k.worldMax.y, 1e-5f) << k.index;
    }
    EXPECT_TRUE(box.selections[0]->enabled);

    // The PNG path is trimmed; init keeps placement and drops the regions.
    box.init(mBackground.c_str(), mSelect.c_str(), 8);
    EXPECT_TRUE(box.blended);
    EXPECT_EQ(box.selections.getCount(), 0);
    EXPECT_FLOAT_EQ(box.center.x, 1.0f);
    EXPECT_FLOAT_EQ(box.scale, 0.5f);
}

TEST_F(GuiBoxTest, CommandLookups)
{
    GuiBox box;
    initBox(box);
    char const* commands[] = { "data/worlds/1/a.xml", "restart", "Restart", "back", "restart" };
    for (char const* c : commands)
        box.addSelection(VuVec2(0, 0), VuVec2(8, 8), c);

    struct Case
    {
        char const* command;
        int index;
        char const* next;
    } cases[] = {
        { "data/worlds/1/a.xml", 0, "restart" },
        { "restart", 1, "Restart" }, // the first equal command decides
        { "Restart", 2, "back" },    // case matters
        { "back", 3, "restart" },
        { "restar", -1, "" },
        { "", -1, "" },
    };
    for (Case const& k : cases)
    {
        EXPECT_EQ(box.getIndex(k.command), k.index) << k.command;
        EXPECT_EQ(str(box.getNext(k.command)), k.next) << k.command;
    }
    EXPECT_EQ(str(box.getSelection(0)), "data/worlds/1/a.xml");
    EXPECT_EQ(str(box.getSelection(4)), "restart");
    EXPECT_EQ(str(box.getSelection(5)), "");

    // The last region has no next; only its command is repeated earlier.
    box.clear();
    box.addSelection(VuVec2(0, 0), VuVec2(8, 8), "first");
    box.addSelection(VuVec2(0, 0), VuVec2(8, 8), "last");
    EXPECT_EQ(str(box.getNext("last")), "");

    // Indices out of range, below zero too, give nothing and never read past
    // the list; a negative one is a caller's mistake and is logged.
    LogCapture log;
    VuVec2 lo(5, 5), hi(5, 5);
    box.getSelectBounds(2, lo, hi);
    EXPECT_FLOAT_EQ(lo.x + lo.y + hi.x + hi.y, 0.0f);
    lo = hi = VuVec2(5, 5);
    box.getSelectBounds(-1, lo, hi);
    EXPECT_FLOAT_EQ(lo.x + lo.y + hi.x + hi.y, 0.0f);
    EXPECT_EQ(str(box.getSelection(-1)), "");
    EXPECT_EQ(log.all(), "Bounds of menu region -1 asked for\nMenu region -1 asked for\n");

    // Clearing keeps the storage for the next fill.
    int capacity = box.selections.getCapacity();
    box.clear();
    EXPECT_EQ(box.selections.getCount(), 0);
    EXPECT_EQ(box.selections.getCapacity(), capacity);
    EXPECT_EQ(box.getIndex("first"), -1);
}

TEST_F(GuiBoxTest, ARegionBeforeAnyImageIsLoggedAndCoversNothing)
{
    GuiBox box; // no background yet: no pixel size to divide by
    LogCapture log;
    box.addSelection(VuVec2(0, 0), VuVec2(64, 64), "pause");
    EXPECT_EQ(log.all(), "Menu region added to a box without an image: pause\n");
    ASSERT_EQ(box.selections.getCount(), 1);
    GuiBox::Selection const& s = *box.selections[0];
    EXPECT_TRUE(std::isfinite(s.min.x) && std::isfinite(s.min.y) && std::isfinite(s.max.x) && std::isfinite(s.max.y));
    EXPECT_EQ(box.getIndex("pause"), 0);
}

TEST_F(GuiBoxTest, PressHoldReleaseRecordsTheCommandForOneFrame)
{
    GuiBox box;
    initBox(box);
    box.addSelection(VuVec2(0, 0), VuVec2(32, 32), "resume");   // top left quarter
    box.addSelection(VuVec2(32, 32), VuVec2(64, 64), "restart"); // bottom right quarter
    VuVec2 inResume(-0.5f, 0.5f);
    VuVec2 inRestart(0.5f, -0.5f);

    frame(box, PRESS, inRestart);
    EXPECT_EQ(box.current, 1);
    EXPECT_EQ(str(box.getSelection()), "");
    frame(box, HOLD, inRestart + VuVec2(0.1f, 0.1f));
    EXPECT_EQ(box.current, 1);
    EXPECT_EQ(str(box.getSelection()), "");
    EXPECT_EQ(clicks(), 0);

    frame(box, RELEASE, inRestart);
    EXPECT_EQ(str(box.getSelection()), "restart");
    EXPECT_EQ(str(box.getSelection()), "restart"); // reading keeps it
    EXPECT_EQ(box.current, -1);
    EXPECT_EQ(clicks(), 1);

    // The reader's frame sees it; the next picking render clears it.
    frame(box, NONE, inRestart);
    EXPECT_EQ(str(box.getSelection()), "");
    EXPECT_EQ(clicks(), 1);

    // Releasing over another region than the pressed one selects nothing.
    frame(box, PRESS, inRestart);
    frame(box, HOLD, inResume);
    frame(box, RELEASE, inResume);
    EXPECT_EQ(str(box.getSelection()), "");
    EXPECT_EQ(box.current, -1);
    EXPECT_EQ(clicks(), 1);
}

TEST_F(GuiBoxTest, TouchesThatSelectNothing)
{
    struct Step
    {
        Touch touch;
        VuVec2 at;
    };
    VuVec2 inside(0.5f, -0.5f);
    VuVec2 outside(-0.5f, 0.5f);
    struct Case
    {
        char const* what;
        std::vector<Step> steps;
    } cases[] = {
        { "press inside, slide out, release outside", { { PRESS, inside }, { HOLD, outside }, { RELEASE, outside } } },
        { "pressed and released between two frames", { { TAP, inside } } },
        { "press outside, slide in, release inside", { { PRESS, outside }, { HOLD, inside }, { RELEASE, inside } } },
        { "release without a press", { { RELEASE, inside } } },
    };
    for (Case const& k : cases)
    {
        GuiBox box;
        initBox(box);
        box.addSelection(VuVec2(32, 32), VuVec2(64, 64), "next");
        for (Step const& s : k.steps)
        {
            frame(box, s.touch, s.at);
            EXPECT_EQ(str(box.getSelection()), "") << k.what;
        }
        EXPECT_EQ(box.current, -1) << k.what;
        EXPECT_EQ(clicks(), 0) << k.what;
    }
}

TEST_F(GuiBoxTest, OverlappingRegionsGoToTheTightestHit)
{
    // Pixel 32 of 64 is world x 0: "left" spans x -1..0, "right" 0..1, both
    // in the top half. A finger just right of 0 is inside "right" and within
    // the margin of "left".
    struct Case
    {
        char const* what;
        bool phone;
        VuVec2 at;
        int pressed;
    } cases[] = {
        { "inside the later region beats the margin of the earlier", false, { 0.01f, 0.5f }, 1 },
        { "the same on a phone", true, { 0.05f, 0.5f }, 1 },
        { "on the shared edge, inside both: the lower index", false, { 0.0f, 0.5f }, 0 },
        { "above both, the one nearer the finger", true, { 0.07f, 1.015f }, 1 },
        { "above both, nearer the earlier one", true, { -0.07f, 1.015f }, 0 },
        { "equal margins: the lower index", true, { 0.0f, 1.06f }, 0 },
    };
    for (Case const& k : cases)
    {
        mDevice.phone = k.phone;
        GuiBox box;
        initBox(box);
        box.addSelection(VuVec2(0, 0), VuVec2(32, 32), "left");
        box.addSelection(VuVec2(32, 0), VuVec2(64, 32), "right");
        box.addSelection(VuVec2(32, 0), VuVec2(64, 32), "right again"); // identical: never wins over "right"
        frame(box, PRESS, k.at);
        EXPECT_EQ(box.current, k.pressed) << k.what;
        frame(box, RELEASE, k.at);
        EXPECT_EQ(str(box.getSelection()), str(box.getSelection(k.pressed))) << k.what;
    }
}

TEST_F(GuiBoxTest, HitMarginOfPhoneAndTablet)
{
    // The region spans world x 0..1 and y 0..1; the finger is a given
    // distance beyond its right edge.
    struct Case
    {
        bool phone;
        float beyond;
        bool selected;
    } cases[] = {
        { false, 0.0f, true },  { false, 0.016f, true }, { false, 0.026f, false },
        { true, 0.016f, true }, { true, 0.09f, true },   { true, 0.11f, false },
    };
    for (Case const& k : cases)
    {
        mDevice.phone = k.phone;
        GuiBox box;
        initBox(box);
        box.addSelection(VuVec2(32, 0), VuVec2(64, 32), "options");
        VuVec2 at(1.0f + k.beyond, 0.5f);
        frame(box, PRESS, at);
        frame(box, RELEASE, at);
        EXPECT_EQ(str(box.getSelection()), k.selected ? "options" : "")
            << (k.phone ? "phone " : "tablet ") << k.beyond;
    }
}

TEST_F(GuiBoxTest, DisabledRegionsAndSwitchedOffBoxes)
{
    GuiBox box;
    initBox(box);
    box.addSelection(VuVec2(32, 32), VuVec2(64, 64), "level");
    VuVec2 inside(0.5f, -0.5f);

    box.selections[0]->enabled = false;
    frame(box, PRESS, inside);
    EXPECT_EQ(box.current, -1);
    frame(box, RELEASE, inside);
    EXPECT_EQ(str(box.getSelection()), "");
    VuVec2 lo, hi;
    box.getSelectBounds(0, lo, hi);
    EXPECT_NEAR(lo.x, 0.0f, 1e-6f);
    EXPECT_NEAR(hi.y, 0.0f, 1e-6f);
    EXPECT_NEAR(hi.x, 1.0f, 1e-6f);

    box.selections[0]->enabled = true;
    frame(box, PRESS, inside);
    frame(box, RELEASE, inside);
    ASSERT_EQ(str(box.getSelection()), "level");

    // Without input a picking render clears the command and takes no touch.
    box.input = false;
    frame(box, PRESS, inside);
    EXPECT_EQ(str(box.getSelection()), "");
    EXPECT_EQ(box.current, -1);
    frame(box, RELEASE, inside);
    EXPECT_EQ(str(box.getSelection()), "");
    box.input = true;

    // A render without picking keeps the command; at alpha 0 nothing is
    // drawn and the command goes stale until the box shows again.
    frame(box, PRESS, inside);
    frame(box, RELEASE, inside);
    ASSERT_EQ(str(box.getSelection()), "level");
    touch(NONE, inside);
    box.render(&mRenderer, false);
    EXPECT_EQ(str(box.getSelection()), "level");
    box.alpha = 0.0f;
    mRenderer.resetGlCallCount();
    frame(box, PRESS, inside);
    frame(box, RELEASE, inside);
    EXPECT_EQ(mRenderer.getGlCallCount(), 0);
    EXPECT_EQ(str(box.getSelection()), "level");
    EXPECT_EQ(box.current, -1);
    EXPECT_EQ(clicks(), 2);
    box.alpha = 0.01f;
    frame(box, NONE, inside);
    EXPECT_EQ(str(box.getSelection()), "");
    EXPECT_EQ(mViewport.getPickIdDepth(), 0);
}

TEST_F(GuiBoxTest, RegionsMoveWithTheViewTransform)
{
    GuiBox box;
    initBox(box);
    box.halfSize = VuVec2(0.25f, 0.25f);
    box.addSelection(VuVec2(0, 0), VuVec2(64, 64), "level"); // the whole box
    VuVec2 shifted(0.6f, 0.0f);

    frame(box, PRESS, shifted);
    frame(box, RELEASE, shifted);
    EXPECT_EQ(str(box.getSelection()), "");

    // The same box drawn on a page moved right by 0.6.
    mViewport.push();
    mViewport.translate(VuVec3(0.6f, 0.0f, 0.0f));
    VuVec3 p = mViewport.project(VuVec3(0.0f, 0.0f, 0.0f));
    mViewport.pop();
    for (Touch t : { PRESS, RELEASE })
    {
        touch(t, VuVec2(0.0f, 0.0f));
        mViewport.pick(int(lroundf(p.x)), int(lroundf(p.y)), 0.0f);
        mViewport.push();
        mViewport.translate(VuVec3(0.6f, 0.0f, 0.0f));
        box.render(&mRenderer, true);
        mViewport.pop();
    }
    EXPECT_EQ(str(box.getSelection()), "level");
}

TEST_F(GuiBoxTest, ThePressedRegionShowsItsPartOfTheSelectedImage)
{
    GuiBox box;
    initBox(box);
    box.addSelection(VuVec2(32, 0), VuVec2(64, 32), "top right");
    box.addSelection(VuVec2(0, 32), VuVec2(32, 64), "bottom left");
    VuVec2 topRight(0.5f, 0.5f);
    VuVec2 bottomLeft(-0.5f, -0.5f);

    Rgba grey{ 64, 64, 64, 255 };
    Rgba green{ 0, 255, 0, 255 };
    Rgba blue{ 0, 0, 255, 255 };
    int lo = 16, hi = 48; // quarter centres of the framebuffer, row 0 at the bottom
    struct Case
    {
        char const* what;
        Touch touch;
        VuVec2 at;
        Rgba bottomLeft, topRight;
    } cases[] = {
        { "pressed top right: pressed from the end of this frame", PRESS, topRight, grey, grey },
        { "held", HOLD, topRight, grey, green },
        { "dragged off", HOLD, VuVec2(0.5f, -0.5f), grey, grey },
        { "dragged back", HOLD, topRight, grey, green },
        { "released", RELEASE, topRight, grey, green },
        { "after the release", NONE, topRight, grey, grey },
        { "pressed bottom left", PRESS, bottomLeft, grey, grey },
        { "held bottom left", HOLD, bottomLeft, blue, grey },
    };
    for (Case const& k : cases)
    {
        mRenderer.clear(true, true);
        frame(box, k.touch, k.at);
        std::vector<unsigned char> fb = gfxtest::readFramebuffer();
        EXPECT_TRUE(near(pixelAt(fb, lo, lo), k.bottomLeft)) << k.what;
        EXPECT_TRUE(near(pixelAt(fb, hi, hi), k.topRight)) << k.what;
        EXPECT_TRUE(near(pixelAt(fb, hi, lo), grey)) << k.what;
        EXPECT_TRUE(near(pixelAt(fb, lo, hi), grey)) << k.what;
        // The highlight covers its region exactly.
        EXPECT_TRUE(near(pixelAt(fb, 31, 47), grey)) << k.what;
    }
    EXPECT_EQ(mRenderer.getCachedState().blendMode, BLEND_ALPHA);
    EXPECT_TRUE(mRenderer.getCachedState().depthMask);

    // Without the highlight switch the region still works but shows nothing.
    box.drawSelect = false;
    mRenderer.clear(true, true);
    frame(box, HOLD, bottomLeft);
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    EXPECT_TRUE(near(pixelAt(fb, lo, lo), grey));
    frame(box, RELEASE, bottomLeft);
    EXPECT_EQ(str(box.getSelection()), "bottom left");
}

TEST_F(GuiBoxTest, WithoutASoundManagerTheCommandIsStillRecorded)
{
    gSnd = nullptr;
    GuiBox box;
    initBox(box);
    box.addSelection(VuVec2(0, 0), VuVec2(64, 64), "gift");
    frame(box, PRESS, VuVec2(0, 0));
    frame(box, RELEASE, VuVec2(0, 0));
    EXPECT_EQ(str(box.getSelection()), "gift");
}
