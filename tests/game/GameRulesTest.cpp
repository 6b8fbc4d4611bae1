#include "game/GameRules.h"

#include "game/FixedStep.h"
#include "game/PlayTuning.h"
#include "game/Progression.h"
#include "game/fluid/Fire.h"

#include <gtest/gtest.h>

TEST(GameRulesTest, DropsFromTheWaterUsed)
{
    struct Case
    {
        int win, loose, used;
        int score;
    } cases[] = {
        { 3000, 5000, 0, 5 },    { 3000, 5000, 3000, 5 }, // "amountwin" or fewer: perfect
        { 3000, 5000, 3001, 4 }, { 3000, 5000, 3500, 4 }, { 3000, 5000, 3501, 3 },
        { 3000, 5000, 4000, 3 }, { 3000, 5000, 4001, 2 }, { 3000, 5000, 4500, 2 },
        { 3000, 5000, 4501, 1 }, { 3000, 5000, 5000, 1 }, { 3000, 5000, 9000, 1 },
        // Thresholds that meet or cross: within "amountwin" or the one drop.
        { 200, 200, 200, 5 },    { 200, 200, 201, 1 },    { 500, 200, 300, 5 },
        { 500, 200, 600, 1 },    { 0, 0, 0, 5 },          { 0, 0, 1, 1 },
    };
    for (auto const& k : cases)
        EXPECT_EQ(GameRules::score(k.win, k.loose, k.used), k.score) << k.win << " " << k.loose << " " << k.used;
}

// However many drops a level can earn, the water between "amountwin" and
// "amountloose" falls into equal bands, each a drop less than the one before.
TEST(GameRulesTest, EveryBandBetweenTheThresholdsIsADropLess)
{
    int const band = 100;
    int const loose = band * SCORE_BANDS;
    EXPECT_EQ(GameRules::score(0, loose, 0), SCORE_DROPS);
    for (int k = 0; k < SCORE_BANDS; k++)
        EXPECT_EQ(GameRules::score(0, loose, band * k + band / 2), SCORE_DROPS - 1 - k) << "band " << k;
    EXPECT_EQ(GameRules::score(0, loose, loose), 1);
}

TEST(GameRulesTest, ClearedOnceTheFiresStayOutLongEnough)
{
    FirePoint points[3] = {};
    EXPECT_TRUE(GameRules::firesOut(points, 3));
    EXPECT_TRUE(GameRules::firesOut(points, 0));
    points[2].intensity = 0.01f;
    EXPECT_FALSE(GameRules::firesOut(points, 3));
    EXPECT_TRUE(GameRules::firesOut(points, 2)); // only the points counted
    points[2].intensity = -0.5f;
    EXPECT_TRUE(GameRules::firesOut(points, 3));

    // Counted out step by step, as the frame driver does: the 94th step
    // reaches 1.504 s, the first count past the delay.
    float outTime = 0.0f;
    int steps = 0;
    while (!GameRules::cleared(outTime))
    {
        outTime += FIXED_STEP;
        steps++;
    }
    EXPECT_EQ(steps, 94);
    EXPECT_FALSE(GameRules::cleared(GameRules::CLEAR_DELAY));
}

TEST(GameRulesTest, FailedWhenTheWaterIsGoneAndAFireBurns)
{
    struct Case
    {
        bool waterToSpray;
        int inPlay;
        bool complete;
        bool failed;
    } cases[] = {
        { false, 0, false, true }, { true, 0, false, false }, { false, 1, false, false },
        { false, 0, true, false }, { true, 40, true, false },
    };
    for (auto const& k : cases)
        EXPECT_EQ(GameRules::failed(k.waterToSpray, k.inPlay, k.complete), k.failed)
            << k.waterToSpray << " " << k.inPlay << " " << k.complete;
}

TEST(GameRulesTest, AWorldOfFiveDropLevelsOpensTheNext)
{
    struct Case
    {
        int world;
        int missing;     // drops short of a perfect world
        bool nextIsOpen; // already
        bool opens;
    } cases[] = {
        { 0, 0, false, true }, { 1, 0, false, true }, { 2, 0, false, true },
        { 2, 1, false, false }, { 2, 0, true, false },
        { 3, 0, false, false }, // the last world has none after it
    };
    for (auto const& k : cases)
    {
        Progression p;
        for (int l = 0; l < LEVELS_PER_WORLD; l++)
            p.score[k.world][l] = SCORE_DROPS;
        p.score[k.world][5] -= k.missing;
        if (k.world + 1 < WORLD_COUNT)
            p.worldAvailable[k.world + 1] = k.nextIsOpen;
        EXPECT_EQ(GameRules::opensNextWorld(p, k.world), k.opens) << k.world << " " << k.missing;
    }
}

TEST(GameRulesTest, OnlyTheLastLevelOfTheLastWorldEndsTheGame)
{
    for (int w = 0; w < WORLD_COUNT; w++)
        for (int l = 0; l < LEVELS_PER_WORLD; l++)
            EXPECT_EQ(GameRules::endsTheGame(w, l), w == 3 && l == 11) << w << " " << l;
}
