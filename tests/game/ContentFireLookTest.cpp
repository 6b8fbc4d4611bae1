// Fire looks like fire in every level of the first world: the flames, drawn
// partly by adding light, keep their orange over whatever stands behind them.
// Added over the pale sky they wash out to white and pink, so a level's fires
// burn where the hills, the ground or a body stand behind most of their
// flames.

#include "game/LevelFirstFrame.h"

#include "game/world/Target.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The flames of a fire at full strength rise about this far above its point
// and spread this far to either side (world units).
const float kFlameHeight = 0.16f;
const float kFlameHalfWidth = 0.06f;
// A pixel the fire brightens by this much (the sum of its three channels)
// belongs to the flames.
const int kLit = 60;
// A flame pixel this blue is washed out to white or pink.
const int kWashedBlue = 215;
// At most this share of a fire's flame pixels may be washed out (percent):
// flames whose tips rise into the sky come to a quarter, a fire burning
// against the sky to nine tenths and more.
const int kMostWashed = 30;
// Flames come and go at random: the share is taken over this many frames.
const int kSamples = 8;

class ContentFireLook : public contentfiles::LevelFirstFrame, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(ContentFireLook, FlamesStayOrangeOverTheirBackground)
{
    std::string const& name = GetParam();
    ASSERT_TRUE(startLevel(name)) << name;
    std::vector<unsigned char> unlit = drawFrame(false);
    int fires = gWorld->targets.getCount();
    std::vector<int> count(fires, 0);
    std::vector<int> washed(fires, 0);
    for (int sample = 0; sample < kSamples; sample++)
    {
        for (int step = 0; step < 6; step++)
            mFire->update();
        std::vector<unsigned char> lit = drawFrame(true);
        for (int i = 0; i < fires; i++)
        {
            VuVec2 p(gWorld->targets[i]->x, gWorld->targets[i]->y);
            int x0, y0, x1, y1;
            pixelOf(p - VuVec2(kFlameHalfWidth, 0.0f), x0, y0);
            pixelOf(p + VuVec2(kFlameHalfWidth, kFlameHeight), x1, y1);
            for (int y = std::max(y0, 0); y <= std::min(y1, kHeight - 1); y++)
            {
                for (int x = std::max(x0, 0); x <= std::min(x1, kWidth - 1); x++)
                {
                    unsigned char const* a = &lit[(size_t(y) * kWidth + x) * 4];
                    unsigned char const* b = &unlit[(size_t(y) * kWidth + x) * 4];
                    if ((a[0] + a[1] + a[2]) - (b[0] + b[1] + b[2]) < kLit)
                        continue;
                    washed[i] += a[2] > kWashedBlue ? 1 : 0;
                    count[i]++;
                }
            }
        }
    }
    for (int i = 0; i < fires; i++)
    {
        VuVec2 p(gWorld->targets[i]->x, gWorld->targets[i]->y);
        ASSERT_GT(count[i], 0) << name << ": the fire at (" << p.x << " " << p.y << ") shows no flames";
        int share = 100 * washed[i] / count[i];
        printf("%s: fire %d at (%.2f %.2f): %d%% of its flames washed out\n", name.c_str(), i, p.x, p.y, share);
        EXPECT_LE(share, kMostWashed) << name << ": the fire at (" << p.x << " " << p.y
                                      << ") burns pale over what stands behind it";
    }
}

INSTANTIATE_TEST_SUITE_P(WorldOne, ContentFireLook, ::testing::ValuesIn(contentfiles::levelFilesOf(1)),
                         contentfiles::levelTestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentFireLook);
} // namespace
