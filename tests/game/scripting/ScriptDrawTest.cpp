#include "game/scripting/ScriptTestSupport.h"

#include "game/ContentFiles.h"
#include "game/ImageFixtures.h"
#include "game/fluid/Fire.h"
#include "support/OffscreenTarget.h"
#include "support/RenderScene.h"
#include "support/ScreenPicture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using gfxtest::near;
using gfxtest::pixelAt;
using gfxtest::Rgba;

namespace
{
Rgba const kBlack{0, 0, 0, 255};
Rgba const kRed{255, 0, 0, 255};
Rgba const kBlue{0, 0, 255, 255};
Rgba const kGreen{0, 255, 0, 255};

class ScriptDrawTest : public scripttest::Scene
{
protected:
    void SetUp() override
    {
        scripttest::Scene::SetUp();
        if (HasFatalFailure())
            return;
        // 256 by 256: the top quarter green, below it red on the left and
        // blue on the right.
        std::vector<unsigned char> pixels(256 * 256 * 4, 255);
        for (int y = 0; y < 256; y++)
        {
            for (int x = 0; x < 256; x++)
            {
                unsigned char* p = &pixels[(size_t(y) * 256 + x) * 4];
                Rgba c = y < 64 ? kGreen : (x < 128 ? kRed : kBlue);
                p[0] = (unsigned char)c.r;
                p[1] = (unsigned char)c.g;
                p[2] = (unsigned char)c.b;
            }
        }
        // A script's resources lie under a data folder: the square's is
        // one of the test's own, which useOwnData puts in the checkout's
        // place.
        mDir.write("root/data/square.png", imagetest::png(256, 256, 6, pixels));
    }

    void useOwnData()
    {
        mDevice.root = mDir.file("root");
        mDevice.shadersFromCheckout = true;
    }

    // Runs the draw entry point of a script that loads the square and draws
    // with the given statements, on a black frame.
    std::vector<unsigned char> drawn(std::string const& statements, bool squash = false)
    {
        useOwnData();
        std::string text = std::string("function init() loadTexture('sq', 'data/square.png', ") +
                           (squash ? "true" : "false") + ") end\nfunction draw() " + statements + " end";
        EXPECT_TRUE(mHost->load(script("draw.lua", text)));
        mRenderer.resetState();
        mRenderer.setViewport(mViewport);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        mRenderer.clear(true, true);
        mHost->draw(&mRenderer);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        return gfxtest::readFramebuffer();
    }

    // Plays the intro's frames 0 to last, at 60 a second, onto target through
    // view as the frame driver runs a sequence: the script's frame, its
    // picture, then the fire. The picture of frame 0 goes into first when
    // given.
    void playIntro(support::OffscreenTarget& target, VuViewport& view, int last,
                   std::vector<unsigned char>* first = nullptr)
    {
        gViewport = &view;
        gState = STATE_SCRIPTED;
        gWorld->clear();
        gFire->init();
        ASSERT_TRUE(mHost->load(VuString("data/movie/intro.lua")));
        for (int f = 0; f <= last; f++)
        {
            gWallClock = gTime = f / 60.0f;
            mHost->tick();
            mRenderer.resetState();
            mRenderer.setViewport(view);
            mRenderer.clear(true, true);
            mHost->draw(&mRenderer);
            if (f == 0 && first)
                *first = target.read();
            gFire->update();
        }
        gViewport = &mViewport;
    }
};
} // namespace

// The frame shows world x and y in [-1, 1] over 64 pixels: script pixel
// (512, 384) is the middle, and 256 script pixels are 2/3 of a world unit,
// about 21 frame pixels.
TEST_F(ScriptDrawTest, TexturePlacementReadBackFromPixels)
{
    struct Probe
    {
        int x, y; // frame pixel, y from the bottom
        Rgba want;
    };
    struct Case
    {
        char const* statements;
        bool squash;
        std::vector<Probe> probes;
    };
    Case const cases[] = {
        // From (-1/3, -1/3) to (1/3, 1/3): frame pixels 21.3 to 42.7.
        {"drawTexture('sq', 1, 512, 384, 0)", false,
         {{24, 30, kRed}, {40, 30, kBlue}, {32, 41, kGreen}, {19, 30, kBlack}, {45, 30, kBlack}, {32, 44, kBlack},
          {32, 19, kBlack}, {28, 23, kRed}}},
        // Squashed: y only from -0.25 to 0.25, frame pixels 24 to 40.
        {"drawTexture('sq', 1, 512, 384, 0)", true,
         {{24, 30, kRed}, {32, 22, kBlack}, {32, 42, kBlack}, {32, 39, kGreen}, {40, 25, kBlue}}},
        // Half the size, moved right by 192 script pixels (half a world unit).
        {"drawTexture('sq', 1, 704, 384, 0, 0.5)", false,
         {{45, 30, kRed}, {51, 30, kBlue}, {40, 30, kBlack}, {56, 30, kBlack}}},
        // Turned half round: blue now on the left, green at the bottom.
        {"drawTexture('sq', 1, 512, 384, 3.1415927)", false, {{24, 34, kBlue}, {40, 34, kRed}, {32, 23, kGreen}}},
        // The camera moves what follows by minus its offset.
        {"setCamera(128, 0) drawTexture('sq', 1, 512, 384, 0)", false,
         {{13, 30, kRed}, {28, 30, kBlue}, {36, 30, kBlack}}},
        // Script y grows downwards.
        {"drawTexture('sq', 1, 512, 480, 0)", false, {{28, 14, kRed}, {28, 38, kBlack}}},
        // Unknown names, sounds of that name and missing images draw nothing.
        {"loadSound('s', 'data/snd/click.ogg') drawTexture('s', 1, 512, 384, 0) drawTexture('none', 1, 512, 384, 0)"
         " loadTexture('gone', 'data/gone.png', false) drawTexture('gone', 1, 512, 384, 0)",
         false,
         {{32, 32, kBlack}, {10, 10, kBlack}, {50, 50, kBlack}}},
    };
    for (Case const& c : cases)
    {
        std::vector<unsigned char> fb = drawn(c.statements, c.squash);
        for (Probe const& p : c.probes)
            EXPECT_TRUE(near(pixelAt(fb, p.x, p.y), p.want, 4)) << c.statements << " at " << p.x << ", " << p.y;
    }
}

// The camera's zoom scales what follows about the camera's point: the
// square of 2/3 a world unit grows to 4/3 about the middle, and about a
// third of a unit to the left when the camera is 128 script pixels left.
TEST_F(ScriptDrawTest, SetCameraZoomScalesAboutTheCamerasPoint)
{
    struct Probe
    {
        int x, y; // frame pixel, y from the bottom
        Rgba want;
    };
    struct Case
    {
        char const* statements;
        std::vector<Probe> probes;
    };
    Case const cases[] = {
        // From (-2/3, -2/3) to (2/3, 2/3): frame pixels 10.7 to 53.3.
        {"setCamera(0, 0, 2) drawTexture('sq', 1, 512, 384, 0)",
         {{14, 30, kRed}, {50, 30, kBlue}, {32, 50, kGreen}, {20, 14, kRed}, {8, 30, kBlack}, {56, 30, kBlack},
          {32, 56, kBlack}, {32, 8, kBlack}}},
        // From (-1, -2/3) to (1/3, 2/3): frame pixels 0 to 42.7 across.
        {"setCamera(128, 0, 2) drawTexture('sq', 1, 512, 384, 0)",
         {{4, 30, kRed}, {36, 30, kBlue}, {46, 30, kBlack}}},
        // Half size: from (-1/6, -1/6) to (1/6, 1/6), frame pixels 26.7 to 37.3.
        {"setCamera(0, 0, 0.5) drawTexture('sq', 1, 512, 384, 0)",
         {{29, 30, kRed}, {35, 30, kBlue}, {24, 30, kBlack}, {40, 30, kBlack}}},
    };
    for (Case const& c : cases)
    {
        std::vector<unsigned char> fb = drawn(c.statements);
        for (Probe const& p : c.probes)
            EXPECT_TRUE(near(pixelAt(fb, p.x, p.y), p.want, 4)) << c.statements << " at " << p.x << ", " << p.y;
    }
}

TEST_F(ScriptDrawTest, NothingIsDrawnOutsideADrawEntryPoint)
{
    useOwnData();
    ASSERT_TRUE(mHost->load(script("frame.lua", "function init() loadTexture('sq', 'data/square.png', false) end\n"
                                                "function frame() drawTexture('sq', 1, 512, 384, 0) drawFlowers()"
                                                " movieSpecial(0) end")));
    gState = STATE_SCRIPTED;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    mRenderer.clear(true, true);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    int points = gFire->pointCount;
    mHost->tick();
    std::vector<unsigned char> fb = gfxtest::readFramebuffer();
    EXPECT_TRUE(near(pixelAt(fb, 32, 32), kBlack));
    EXPECT_EQ(gFire->pointCount, points);
}

namespace
{
// A landscape frame as the game shows it (world x in [-4/3, 4/3]) in a
// framebuffer of our own, written as a PNG.
class Frame : public support::OffscreenTarget
{
public:
    Frame(int w, int h) : OffscreenTarget(w, h)
    {
        support::orthoView(viewport, w, h);
        viewport.scale(VuVec3(0.75f, 1.0f, 1.0f));
    }
    void write(std::string const& path)
    {
        ASSERT_TRUE(support::writeScreenPicture(path, read(), width(), height())) << path;
    }
    VuViewport viewport;
};
} // namespace

// Not a check: with DRIBBO_SCRIPT_FRAMES naming a folder, a few frames of
// each sequence are written there as PNGs to be looked at.
TEST_F(ScriptDrawTest, WritesSequenceFramesWhenAsked)
{
    char const* folder = getenv("DRIBBO_SCRIPT_FRAMES");
    if (!folder)
        GTEST_SKIP() << "set DRIBBO_SCRIPT_FRAMES to a folder to get the frames";
    struct Sequence
    {
        char const* path;
        char const* name;
        std::vector<float> times;
    };
    Sequence const sequences[] = {
        {"data/movie/intro.lua", "intro", {0.5f, 2.0f, 3.0f, 4.5f, 6.5f}},
        {"data/about/about.lua", "about", {0.2f, 2.0f}},
        {"data/done/done.lua", "done", {0.4f, 3.0f}},
    };
    for (Sequence const& s : sequences)
    {
        Frame frame(1024, 768);
        ASSERT_TRUE(frame.complete());
        gViewport = &frame.viewport;
        gState = STATE_SCRIPTED;
        gWorld->clear();
        gFire->init();
        ASSERT_TRUE(mHost->load(VuString(s.path)));
        size_t next = 0;
        for (int f = 0; next < s.times.size(); f++)
        {
            gWallClock = f / 60.0f;
            gTime = gWallClock;
            mHost->tick();
            gFire->update();
            mRenderer.resetState();
            mRenderer.setViewport(frame.viewport);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            mRenderer.clear(true, true);
            mHost->draw(&mRenderer);
            mHost->drawOnTop(&mRenderer);
            if (gWallClock >= s.times[next])
            {
                char name[256];
                snprintf(name, sizeof(name), "%s/%s-%05.2f.png", folder, s.name, s.times[next]);
                frame.write(name);
                next++;
            }
        }
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gViewport = &mViewport;
    }
}

// At the end of the intro the truck has risen onto the road: its red body
// lies inside the picture, above the bottom edge of a phone's narrower
// screen with room for the wheels below it.
TEST_F(ScriptDrawTest, TheIntroEndsWithTheWholeTruckOnTheScreen)
{
    const int w = 256, h = 192;
    Frame frame(w, h);
    ASSERT_TRUE(frame.complete());
    playIntro(frame, frame.viewport, 7 * 60);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<unsigned char> rgba = frame.read();

    // The truck stands left of the town's fires; its paint is the only
    // strong red there.
    int lowest = h;
    for (int y = 0; y < h && lowest == h; y++)
        for (int x = 0; x < w * 3 / 8; x++)
        {
            unsigned char const* p = &rgba[(size_t(y) * w + x) * 4];
            if (p[0] > 170 && p[1] < 70 && p[2] < 70)
                lowest = y;
        }
    ASSERT_LT(lowest, h) << "no truck drawn";
    float worldY = 2.0f * float(lowest) / float(h) - 1.0f;
    const float phoneCrop = 0.8889f;
    const float wheels = 0.1f;
    EXPECT_GT(worldY, -phoneCrop + wheels) << "the truck's body ends at " << worldY;
}

// "The town is on fire", the intro says: the fires it lights on the roofs
// must burn there, flames rising over them, not only glow.
TEST_F(ScriptDrawTest, TheIntrosFiresBurnOnTheRoofs)
{
    const int w = 512, h = 384;
    Frame frame(w, h);
    ASSERT_TRUE(frame.complete());
    std::vector<unsigned char> first;
    playIntro(frame, frame.viewport, 3 * 60, &first);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<unsigned char> later = frame.read();
    if (char const* folder = getenv("DRIBBO_SCRIPT_FRAMES"))
        frame.write(std::string(folder) + "/intro-fires.png");

    // Over the roofs, where the fires were lit (world x -0.05 to 0.15,
    // y -0.2 to -0.13): pixels much brighter than the first frame's.
    int lit = 0;
    for (int y = 0; y < h; y++)
    {
        float wy = 2.0f * (y + 0.5f) / h - 1.0f;
        for (int x = 0; x < w; x++)
        {
            float wx = (2.0f * (x + 0.5f) / w - 1.0f) * 4.0f / 3.0f;
            if (wx < -0.15f || wx > 0.25f || wy < -0.25f || wy > 0.1f)
                continue;
            unsigned char const* a = &first[(size_t(y) * w + x) * 4];
            unsigned char const* b = &later[(size_t(y) * w + x) * 4];
            lit += (b[0] + b[1] + b[2]) - (a[0] + a[1] + a[2]) > 120;
        }
    }
    EXPECT_GT(lit, 100) << "no flames over the roofs";
}

// The about page's flowers rise from below the screen well into view, above
// the phone's bottom edge too, before they fade.
TEST_F(ScriptDrawTest, TheAboutPagesFlowersRiseIntoView)
{
    gState = STATE_SCRIPTED;
    ASSERT_TRUE(mHost->load(VuString("data/about/about.lua")));
    float highest = -10.0f;
    for (int f = 0; f <= 5 * 60; f++)
    {
        gWallClock = gTime = f / 60.0f;
        mHost->tick();
        mRenderer.resetState();
        mRenderer.setViewport(mViewport);
        mHost->draw(&mRenderer);
        for (HudFlower const& flower : gHud->flowers)
        {
            // Half faded or more, a flower is hardly seen.
            if (flower.age < 0.5f * flower.life)
                highest = std::max(highest, flower.pos.y);
        }
    }
    EXPECT_GT(highest, -0.5f) << "the flowers stay at the bottom edge";
}

// Level 3 of the first world points an arrow at each of its two fires, and
// each arrow goes once its own fire is out, however the water got there.
TEST_F(ScriptDrawTest, TheThirdLevelsArrowsGoWithTheirFires)
{
    const int w = 256, h = 192;
    Frame frame(w, h);
    ASSERT_TRUE(frame.complete());
    gViewport = &frame.viewport;
    ASSERT_TRUE(contentfiles::LevelStage::load("data/worlds/1/level03.xml"));
    gFire->init();
    ASSERT_EQ(gFire->pointCount, 2);
    ASSERT_TRUE(mHost->load(VuString("data/worlds/1/level03.lua")));

    // The arrow's warm yellow in the frame's column over each fire, from the
    // fire up to where the arrow bobs (script pixels are four frame pixels).
    auto arrows = [&](int frames) {
        for (int f = 0; f < frames; f++)
            mHost->tick();
        mRenderer.resetState();
        mRenderer.setViewport(frame.viewport);
        mRenderer.clear(true, true);
        mHost->draw(&mRenderer);
        std::vector<unsigned char> rgba = frame.read();
        std::vector<int> seen;
        for (int i = 0; i < gFire->pointCount; i++)
        {
            VuVec2 p = Fire::getWorldPos(gFire->points[i]);
            int cx = int((p.x * 0.75f + 1.0f) * 0.5f * w);
            int fy = int((p.y + 1.0f) * 0.5f * h);
            int yellow = 0;
            for (int y = std::max(fy, 0); y < std::min(fy + 60, h); y++)
                for (int x = std::max(cx - 12, 0); x < std::min(cx + 12, w); x++)
                {
                    unsigned char const* c = &rgba[(size_t(y) * w + x) * 4];
                    yellow += c[0] > 200 && c[1] > 150 && c[2] < 120 ? 1 : 0;
                }
            seen.push_back(yellow);
        }
        return seen;
    };

    std::vector<int> burning = arrows(60);
    EXPECT_GT(burning[0], 20) << "no arrow over the near fire";
    EXPECT_GT(burning[1], 20) << "no arrow over the far fire";

    gFire->points[1].intensity = 0.0f;
    std::vector<int> farOut = arrows(60);
    EXPECT_GT(farOut[0], 20) << "the near fire's arrow went with the far fire";
    EXPECT_EQ(farOut[1], 0) << "the far fire is out, its arrow stays";

    gFire->points[0].intensity = 0.0f;
    std::vector<int> allOut = arrows(60);
    EXPECT_EQ(allOut[0], 0) << "the near fire is out, its arrow stays";
    EXPECT_EQ(allOut[1], 0) << "the far fire is out, its arrow stays";
    gViewport = &mViewport;
}
