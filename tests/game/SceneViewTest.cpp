// Whatever the camera does, the screen shows the level's art and nothing past
// it: every pixel of the frame is the level's background, on the tablet's and
// the phone's screens (portrait framebuffers turned to landscape, as the shell
// shapes them) and on a screen taller than 4:3, for the zoom and the shake of
// the Z and K keys and of every level's script, alone and at once, in frames
// where they reach furthest.

#include "game/SceneRenderer.h"

#include "engine/gfx/GfxTestSupport.h"
#include "game/ContentFiles.h"
#include "game/GameTestSupport.h"
#include "game/ImageFixtures.h"
#include "game/WholeFile.h"
#include "game/resources/TexRect.h"
#include "game/world/World.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "platform/ios/ScreenViewport.h"
#include "support/OffscreenTarget.h"
#include "support/PlayArea.h"
#include "support/SharedResources.h"
#include "support/SilentDevice.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

using gametest::GlobalsGuard;
using gametest::ScratchDir;

namespace
{
// The background's colour; the frame starts magenta, which no art holds.
const unsigned char kArt[3] = { 40, 160, 90 };

struct Zoom
{
    float amount;
    VuVec2 poi;
};

struct Effects
{
    std::string what;
    std::vector<Zoom> zooms;    // none, or one
    std::vector<float> shakes;  // none, or one
};

// The zooms and shakes the level scripts start, as numbers in their calls,
// each alone and each zoom with each shake of its level (the summit shakes
// and zooms at once).
std::vector<Effects> levelEffects()
{
    std::regex zoomCall(R"(zoomCamera\(\s*([-0-9.]+)\s*,\s*([-0-9.]+)\s*,\s*([-0-9.]+)\s*\))");
    std::regex shakeCall(R"(shakeCamera\(\s*([-0-9.]+)\s*\))");
    std::vector<Effects> out;
    for (std::string const& level : contentfiles::levelFiles())
    {
        std::string script = level.substr(0, level.size() - 4) + ".lua";
        if (!contentfiles::dataFileExists(script))
            continue;
        std::string text = testfiles::readWholeFile(contentfiles::dataRoot() + "/" + script);
        std::vector<Zoom> zooms;
        std::vector<float> shakes;
        for (std::sregex_iterator i(text.begin(), text.end(), zoomCall), end; i != end; ++i)
            zooms.push_back({ std::stof((*i)[1]), VuVec2(std::stof((*i)[2]), std::stof((*i)[3])) });
        for (std::sregex_iterator i(text.begin(), text.end(), shakeCall), end; i != end; ++i)
            shakes.push_back(std::stof((*i)[1]));
        for (Zoom const& z : zooms)
        {
            out.push_back({ script + " zoom", { z }, {} });
            for (float s : shakes)
                out.push_back({ script + " zoom and shake", { z }, { s } });
        }
        for (float s : shakes)
            out.push_back({ script + " shake", {}, { s } });
    }
    return out;
}

class SceneViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_REQUIRE_GL();
        support::useSilentDevice(mDevice);
        ASSERT_TRUE(mResources.start()->shader2dTex.isLoaded());
        gRenderer = &mRenderer;
        gFluid = nullptr;
        gFire = nullptr;
        gSmoke = nullptr;
        gWaterSmoke = nullptr;
        gTruck = nullptr;
        gDrawThread = nullptr;
        gSceneHooks = SceneHooks{};
        support::setGamePlayArea();
        gState = STATE_PLAY;

        mWorld = new (VU_MEM_DEFAULT) World;
        std::vector<unsigned char> pixels;
        for (int i = 0; i < 4 * 4; i++)
            pixels.insert(pixels.end(), { kArt[0], kArt[1], kArt[2], 255 });
        std::string path = mDir.write("art.png", imagetest::png(4, 4, 6, pixels));
        mWorld->background.init(path.c_str(), false, 2);
        mWorld->properties.add("foreground", "");
        gWorld = mWorld;
    }

    void TearDown() override
    {
        gWorld = nullptr;
        if (mWorld)
            VU_DELETE(mWorld);
        mResources.stop();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // The pixels of one frame that are not the art, on a portrait screen of
    // width by height pixels: the frame starts magenta, so that whatever
    // the view shows past the art stays so.
    int pixelsPastTheArt(int width, int height)
    {
        support::OffscreenTarget target(width, height);
        VuViewport viewport;
        gCropY = shapeScreenViewport(viewport, width, height);
        gViewport = &viewport;
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderScene();
        gViewport = nullptr;
        std::vector<unsigned char> rgba = target.read();
        int past = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
        {
            if (std::abs(rgba[i] - kArt[0]) > 2 || std::abs(rgba[i + 1] - kArt[1]) > 2 ||
                std::abs(rgba[i + 2] - kArt[2]) > 2)
                past++;
        }
        return past;
    }

    GlobalsGuard mGuard;
    ScratchDir mDir;
    gametest::FolderDevice mDevice{ DRIBBO_SOURCE_DIR, mDir.path() };
    support::SharedResources mResources;
    VuRenderer mRenderer;
    World* mWorld = nullptr;
};
} // namespace

TEST_F(SceneViewTest, NoFrameShowsPastTheArt)
{
    std::vector<Effects> cases = {
        { "still", {}, {} },
        { "Z", { { 1.0f, VuVec2(0.5f, 0.0f) } }, {} },
        { "K", {}, { 1.0f } },
        { "Z and K", { { 1.0f, VuVec2(0.5f, 0.0f) } }, { 1.0f } },
        { "a script's zoom out", { { -0.6f, VuVec2(0.3f, 0.2f) } }, {} },
        { "a script's zoom to a point", { { -1.0f, VuVec2(0.2f, 0.1f) } }, { 0.5f } },
        { "a script's hard shake", {}, { 6.0f } },
    };
    for (Effects const& e : levelEffects())
        cases.push_back(e);

    struct Screen
    {
        char const* what;
        int width, height;
    } screens[] = { { "tablet", 768, 1024 }, { "phone", 640, 960 }, { "square", 600, 600 } };
    // The zoom easing in, held and easing out (b of 0.1, 0.5 and 0.9), each
    // with the shake at its strongest in a different swing of its sines.
    float zoomAt[] = { 0.1f, 0.5f, 0.9f };
    float timeAt[] = { 5.0f, 5.016f, 5.047f };
    int checked = 0;
    for (Effects const& e : cases)
    {
        for (Screen const& s : screens)
        {
            for (int k = 0; k < 3; k++)
            {
                srand(unsigned(k + 1));
                gTime = timeAt[k];
                gCamZoom = false;
                gShakeTimer = 0.0f;
                for (Zoom const& z : e.zooms)
                {
                    zoomCamera(z.amount, z.poi);
                    gCamZoomTimer = zoomAt[k] / 0.625f - 0.016f;
                }
                for (float amount : e.shakes)
                    shakeCamera(amount);
                EXPECT_EQ(pixelsPastTheArt(s.width, s.height), 0) << e.what << " on the " << s.what << " frame " << k;
                checked++;
            }
        }
    }
    // The levels' scripts were read: 3-12's zoom and 4-12's are there.
    EXPECT_GE(cases.size(), 7u + 4u);
    EXPECT_EQ(checked, int(cases.size()) * 9);
}
