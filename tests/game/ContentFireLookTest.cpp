// Fire looks like fire in every level: the flames, drawn partly by adding
// light, keep their orange over whatever stands behind them. Added over a
// pale sky or white snow they wash out to white, added over blue or purple
// they turn pink; so a level's fires burn where the hills, the ground or a
// body stand behind most of their flames, and where a world's backdrop
// stands behind them (a glacier's sky and slopes, a volcano's smoke) it is
// warm and not too light. Every place a level's fire reaches counts: where
// it starts and where it has spread after a while.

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
// A flame pixel whose blue comes this close to its green, or above it, is
// pink rather than orange.
const int kPinkBlue = 10;
// At most this share of a fire's flame pixels may be washed out, and at most
// this share pink (percent): flames whose tips rise into the sky come to a
// quarter, a fire burning against the sky to nine tenths and more, and one
// in front of a blue or purple backdrop to a half and more.
const int kMostWashed = 30;
// Flames come and go at random: the share is taken over this many frames.
const int kSamples = 8;
// The fire burns this many steps (twenty seconds) before it is looked at
// again, by then spread as far as it goes with no water on it.
const int kSpreadSteps = 1250;

// The flame pixels of each point of the fire over a few frames: how many,
// how many washed out, how many pink.
struct FlameShares
{
    std::vector<int> count, washed, pink;
};

class ContentFireLook : public contentfiles::LevelFirstFrame, public ::testing::WithParamInterface<std::string>
{
protected:
    // The flame pixels of every point of the fire, over kSamples frames
    // drawn with it and one without.
    FlameShares sample()
    {
        std::vector<unsigned char> unlit = drawFrame(false);
        size_t points = size_t(mFire->pointCount);
        FlameShares out{ std::vector<int>(points, 0), std::vector<int>(points, 0), std::vector<int>(points, 0) };
        for (int sample = 0; sample < kSamples; sample++)
        {
            for (int step = 0; step < 6; step++)
                mFire->update();
            std::vector<unsigned char> lit = drawFrame(true);
            for (size_t i = 0; i < points; i++)
            {
                VuVec2 p = Fire::getWorldPos(mFire->points[i]);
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
                        out.washed[i] += a[2] > kWashedBlue ? 1 : 0;
                        out.pink[i] += a[2] + kPinkBlue >= a[1] ? 1 : 0;
                        out.count[i]++;
                    }
                }
            }
        }
        return out;
    }

    // Every burning point keeps its flames orange. The level's starting
    // fires, its first points, must show flames; a point the fire spread to
    // may have too few of the shared flames to be told from its neighbours.
    void expectOrange(std::string const& name, char const* when, int starting)
    {
        FlameShares shares = sample();
        for (size_t i = 0; i < shares.count.size(); i++)
        {
            if (mFire->points[i].intensity <= 0.0f)
                continue;
            VuVec2 p = Fire::getWorldPos(mFire->points[i]);
            if (shares.count[i] == 0)
            {
                EXPECT_GE(int(i), starting) << name << ": the fire at (" << p.x << " " << p.y << ") shows no flames";
                continue;
            }
            int washed = 100 * shares.washed[i] / shares.count[i];
            int pink = 100 * shares.pink[i] / shares.count[i];
            printf("%s, %s: fire %d at (%.2f %.2f): %d%% of its flames washed out, %d%% pink\n", name.c_str(), when,
                   int(i), p.x, p.y, washed, pink);
            EXPECT_LE(washed, kMostWashed) << name << ", " << when << ": the fire at (" << p.x << " " << p.y
                                           << ") burns pale over what stands behind it";
            EXPECT_LE(pink, kMostWashed) << name << ", " << when << ": the fire at (" << p.x << " " << p.y
                                         << ") burns pink over what stands behind it";
        }
    }
};

TEST_P(ContentFireLook, FlamesStayOrangeOverTheirBackground)
{
    std::string const& name = GetParam();
    ASSERT_TRUE(startLevel(name)) << name;
    // The fire lights the level's targets first, and may have spread since.
    int starting = gWorld->targets.getCount();
    ASSERT_GE(mFire->pointCount, starting) << name;
    expectOrange(name, "at the start", starting);
    for (int step = 0; step < kSpreadSteps; step++)
        mFire->update();
    expectOrange(name, "spread", starting);
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentFireLook, ::testing::ValuesIn(contentfiles::levelFiles()),
                         contentfiles::levelTestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentFireLook);
} // namespace
