// Every level's recorded run, watched for the truck as the player sees it:
// the nozzle's picture, as it comes out on the framebuffer, lies along the
// direction the water leaves it, with one hose or two, at every boom and aim
// angle the run goes through; and once the truck has driven in, all of it
// (chassis, wheels, boom and nozzle) stands inside the view of the narrowest
// and the widest screen the game runs on.

#include "base/VuMath.h"
#include "engine/gfx/GfxTestSupport.h"
#include "game/LevelSolution.h"
#include "game/fluid/Fluid.h"
#include "game/fluid/Truck.h"
#include "gfx/VuRenderer.h"
#include "gfx/VuViewport.h"
#include "platform/ios/ScreenViewport.h"
#include "support/RenderScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace levelsolution;

const int SETTLE_FRAMES = 1200;
// The picture's axis may stand off the water by the nozzle's set-back and
// its recoil (a tenth of a radian each at most), the spray's scatter and
// what the first step does to the new water; a picture turned the wrong way
// is off by a right angle or more.
const float MAX_OFF = 0.3f;
// Pixels per world unit of the close-up of the nozzle.
const float CLOSE_UP = 4.0f;

float angleBetween(float a, float b)
{
    float d = fmodf(a - b, 2.0f * VU_PI);
    if (d > VU_PI)
        d -= 2.0f * VU_PI;
    if (d < -VU_PI)
        d += 2.0f * VU_PI;
    return fabsf(d);
}

// The nozzle's brass as the truck draws it, in a close-up around its pivot:
// the direction of its long axis, turned to the side of the pivot where most
// of the brass lies (the barrel runs from the pivot to the mouth). False when
// too little brass shows to tell.
bool drawnNozzleAxis(Truck& truck, float& axis)
{
    VuVec2 pivot = truck.parts[Truck::NOZZLE].pos;
    VuViewport view;
    support::orthoView(view);
    view.scale(VuVec3(CLOSE_UP, CLOSE_UP, 1.0f));
    view.translate(VuVec3(-pivot.x, -pivot.y, 0.0f));
    VuRenderer renderer;
    support::startRenderer(renderer, view);

    // The close-up draws the truck once more: the handle hints stay out of
    // it and their fades as the frame left them.
    float boomHint = truck.boomHintAlpha;
    float aimHint = truck.aimHintAlpha;
    bool boomHeld = truck.boomHandleHeld;
    bool aimHeld = truck.aimHandleHeld;
    truck.boomHintAlpha = truck.aimHintAlpha = 0.0f;
    truck.boomHandleHeld = truck.aimHandleHeld = false;
    VuViewport* shown = gViewport;
    gViewport = &view;
    truck.render(&renderer);
    gViewport = shown;
    truck.boomHintAlpha = boomHint;
    truck.aimHintAlpha = aimHint;
    truck.boomHandleHeld = boomHeld;
    truck.aimHandleHeld = aimHeld;

    std::vector<unsigned char> pixels = gfxtest::readFramebuffer();
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    float half = gfxtest::FB_SIZE * 0.5f;
    for (int y = 0; y < gfxtest::FB_SIZE; y++)
        for (int x = 0; x < gfxtest::FB_SIZE; x++)
        {
            gfxtest::Rgba q = gfxtest::pixelAt(pixels, x, y);
            bool brass = q.a > 200 && q.r > 170 && q.g > 120 && q.g < 205 && q.b < 110;
            if (!brass)
                continue;
            double px = x + 0.5 - half;
            double py = y + 0.5 - half;
            n++;
            sx += px;
            sy += py;
            sxx += px * px;
            syy += py * py;
            sxy += px * py;
        }
    if (n < 30)
        return false;
    double mx = sx / n, my = sy / n;
    double cxx = sxx / n - mx * mx, cyy = syy / n - my * my, cxy = sxy / n - mx * my;
    float a = 0.5f * float(atan2(2.0 * cxy, cxx - cyy));
    if (cos(a) * mx + sin(a) * my < 0.0)
        a += VU_PI;
    axis = a;
    return true;
}

// Where the water born since the particle id `since` is going, from its mean
// velocity. False when none was born.
bool waterDirection(int since, float& direction)
{
    VuVec2 sum(0.0f, 0.0f);
    int born = 0;
    for (int i = 0; i < gFluid->count; i++)
    {
        if (!gFluid->particles[i].alive || gFluid->particles[i].id < since)
            continue;
        sum = sum + gFluid->velocities[i];
        born++;
    }
    if (born == 0)
        return false;
    direction = atan2f(sum.y, sum.x);
    return true;
}

struct Screen
{
    char const* name;
    int width; // portrait framebuffer
    int height;
};
const Screen sScreens[] = { { "tablet", 768, 1024 }, { "phone", 640, 960 } };
} // namespace

class ContentSolutionsTruck : public ::testing::TestWithParam<Solved>
{
};

TEST_P(ContentSolutionsTruck, NozzleDrawnAlongTheWaterAndTruckInView)
{
    GFX_REQUIRE_GL();
    Solved const& s = GetParam();
    std::string error;
    std::vector<Step> steps = parse(testfiles::readWholeFile(s.solution), error);
    ASSERT_TRUE(error.empty()) << s.solution << " " << error;

    // The visible height of each screen, as its shell shapes the view.
    float crops[2];
    for (int k = 0; k < 2; k++)
    {
        VuViewport scratch;
        float kept = gCropY;
        crops[k] = shapeScreenViewport(scratch, sScreens[k].width, sScreens[k].height);
        gCropY = kept;
    }
    // The phone's longer screen shows less of the height than the tablet.
    ASSERT_LT(crops[1], crops[0]);

    int looks = 0;
    int lastId = -1;     // first id of the water of the frame under watch
    bool seen = false;    // the nozzle's picture before that frame
    float seenAxis = 0.0f;
    float worst = 0.0f;
    bool framed = false;
    auto watch = [&](gameloop::GameLoopHarness&, int f) {
        if (!gTruck || !gFluid || gState != STATE_PLAY)
            return;
        Truck& truck = *gTruck;

        // The water of the last frame left along the aim the picture showed
        // before it.
        float water;
        if (seen && lastId >= 0 && waterDirection(lastId, water))
        {
            float off = angleBetween(seenAxis, water);
            worst = fmaxf(worst, off);
            looks++;
            EXPECT_LE(off, MAX_OFF) << s.level << " frame " << f << ": nozzle drawn at " << seenAxis
                                    << ", water leaves at " << water << (truck.twoHoses ? " (two hoses)" : "");
        }
        seen = false;
        lastId = -1;
        if (truck.emitting)
        {
            seen = drawnNozzleAxis(truck, seenAxis);
            EXPECT_TRUE(seen) << s.level << " frame " << f << ": no nozzle drawn";
            lastId = Fluid::newId;
        }

        // Once it has driven in, the truck stands in view.
        if (!framed && (truck.targetPos - truck.pos).length() < 0.01f)
        {
            framed = true;
            for (int k = 0; k < 2; k++)
                for (int i = 0; i < Truck::PART_COUNT; i++)
                {
                    VuVec2 c[4];
                    truck.partCorners(i, c);
                    for (VuVec2 const& p : c)
                    {
                        EXPECT_GE(p.x, gWorldMinX) << s.level << " " << sScreens[k].name << " part " << i;
                        EXPECT_LE(p.x, gWorldMaxX) << s.level << " " << sScreens[k].name << " part " << i;
                        EXPECT_GE(p.y, -crops[k]) << s.level << " " << sScreens[k].name << " part " << i;
                        EXPECT_LE(p.y, crops[k]) << s.level << " " << sScreens[k].name << " part " << i;
                    }
                }
        }
    };
    play(s.level, steps, lastFrame(steps) + SETTLE_FRAMES, 1, 0, watch);
    EXPECT_TRUE(framed) << s.level << ": the truck never came to rest";
    EXPECT_GT(looks, 10) << s.level << ": the run hardly sprays";
    printf("%s: %d looks at the nozzle, farthest %.3f rad off the water\n", s.level.c_str(), looks, worst);
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentSolutionsTruck, ::testing::ValuesIn(solvedLevels()),
                         [](::testing::TestParamInfo<Solved> const& info) { return testName(info.param); });
