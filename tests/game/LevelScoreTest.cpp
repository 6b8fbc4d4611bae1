/*
 * Checks computeLevelScore, which turns the level's two water thresholds and the particles used
 * into a fill, a score of one to five drops and the figures of the count-out. Each test runs a
 * table of cases through it: first at rest, then while the shown water drains, then with
 * thresholds that leave no range between them.
 */
#include "game/LevelScore.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(LevelScoreTest, DropsFromTheWaterUsed)
{
    struct Case
    {
        int win, loose, used;
        // Share of "loose" still unused, not below 0: 4000 of 5000 used leaves 0.2.
        float fill;
        int score;
    } cases[] = {
        { 3000, 5000, 0, 1.0f, 5 },
        { 3000, 5000, 3000, 0.4f, 5 },    // exactly "amountwin": perfect
        { 3000, 5000, 3001, 0.3998f, 4 }, // one particle more
        { 3000, 5000, 4000, 0.2f, 3 },
        { 3000, 5000, 4500, 0.1f, 2 },
        { 3000, 5000, 4999, 0.0002f, 1 },
        { 3000, 5000, 5000, 0.0f, 1 },    // "amountloose" or more: one drop
        { 3000, 5000, 9000, 0.0f, 1 },
        { 100, 200, 120, 0.4f, 4 },
    };
    for (auto const& k : cases)
    {
        // With the count-out off, the shownFill of 0 passed here must not reach s.shown.
        LevelScore s = computeLevelScore(k.win, k.loose, k.used, false, 0.0f);
        EXPECT_NEAR(s.fill, k.fill, 1e-5f) << k.used;
        EXPECT_EQ(s.score, k.score) << k.used;
        EXPECT_FLOAT_EQ(s.shown, s.fill) << k.used; // not counting out: nothing earned shown yet
        EXPECT_EQ(s.count, 0) << k.used;
    }
}

TEST(LevelScoreTest, TheCountRisesAsTheShownWaterDrains)
{
    // 2000 of 5000 used: fill 0.6, five drops.
    struct Case
    {
        float shownFill;
        float shown;
        // Drops follow the drained share of the fill: at 0.45 of 0.6 a quarter is gone, 5 * 0.25 =
        // 1.25, so one drop.
        int count;
    } cases[] = {
        { 0.9f, 0.6f, 0 }, // the first frames: shownFill starts above the fill
        { 0.6f, 0.6f, 0 },
        { 0.45f, 0.45f, 1 },
        { 0.33f, 0.33f, 2 },
        { 0.1f, 0.1f, 4 },
        { 0.0f, 0.0f, 5 },
    };
    for (auto const& k : cases)
    {
        LevelScore s = computeLevelScore(3000, 5000, 2000, true, k.shownFill);
        EXPECT_EQ(s.score, 5);
        EXPECT_NEAR(s.shown, k.shown, 1e-6f) << k.shownFill;
        EXPECT_EQ(s.count, k.count) << k.shownFill;
    }

    // Cleared with no water left: one drop registered, none counted out.
    LevelScore dry = computeLevelScore(3000, 5000, 5200, true, 0.0f);
    EXPECT_EQ(dry.score, 1);
    // The fill is 0 here, so there is no drained share to count from.
    EXPECT_EQ(dry.count, 0);
}

TEST(LevelScoreTest, ThresholdsThatMeetOrCrossGiveFiniteFigures)
{
    struct Case
    {
        int win, loose, used;
        // Staying within "win" earns five drops even when "loose" is lower: 300 used against 500
        // and 200 gives 5.
        int score;
    } cases[] = {
        { 200, 200, 150, 5 }, { 200, 200, 250, 1 }, { 500, 200, 300, 5 },
        { 500, 200, 600, 1 }, { 3000, 0, 10, 5 },   { 0, 0, 0, 5 },
    };
    for (auto const& k : cases)
    {
        LevelScore s = computeLevelScore(k.win, k.loose, k.used, true, 0.5f);
        EXPECT_TRUE(std::isfinite(s.fill) && s.fill >= 0.0f && s.fill <= 1.0f) << k.win << " " << k.loose;
        EXPECT_EQ(s.score, k.score) << k.win << " " << k.loose << " " << k.used;
        EXPECT_GE(s.count, 0);
        EXPECT_LE(s.count, s.score);
    }
}
