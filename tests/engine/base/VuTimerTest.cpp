/*
 * Checks that VuTimer turns pairs of seconds and microseconds into float seconds, that its
 * readings never go down, and that the VuSystem queries give constant answers.
 */
#include "base/VuSystem.h"
#include "base/VuTimer.h"

#include <gtest/gtest.h>

TEST(VuTimer, DifferenceOfTwoReadings)
{
    struct Case
    {
        long long fromSeconds, fromMicroseconds, toSeconds, toMicroseconds;
        float seconds;
    };
    // In the first row the seconds differ by 1 and the microseconds by -700000, which makes 0.3. A
    // float near 1700000000 moves in steps of 128, so the last row needs the subtraction done
    // before narrowing.
    Case const cases[] = {
        {5, 900000, 6, 200000, 0.3f}, // across a second boundary
        {5, 900000, 5, 900000, 0.0f},
        {100, 0, 102, 500000, 2.5f},
        {7, 250, 7, 1250, 0.001f},
        {1700000000, 999999, 1700003600, 0, 3599.000001f},
    };
    for (Case const& c : cases)
    {
        EXPECT_FLOAT_EQ(VuTimer::getTimeBetween(c.fromSeconds, c.fromMicroseconds, c.toSeconds, c.toMicroseconds),
                        c.seconds);
    }
    EXPECT_EQ(VuTimer::getTicksPerSecond(), 1000000);
}

TEST(VuTimer, NeverRunsBackwards)
{
    VuTimer timer;
    float first = timer.getTime();
    float second = timer.getTime();
    EXPECT_GE(first, 0.0f);
    // Two readings may fall in the same microsecond, so equal values pass.
    EXPECT_GE(second, first);
    timer.reset();
    EXPECT_GE(timer.getTime(), 0.0f);
}

TEST(VuSystem, FixedAnswers)
{
    EXPECT_EQ(VuSystem::getCpuCount(), 1);
    EXPECT_EQ(VuSystem::getCurrentDateTime(), 0);
    EXPECT_EQ(VuSystem::getProcessId(), 0);
    EXPECT_STREQ(VuSystem::getArchitecture().getCString(), "");
    EXPECT_STREQ(VuSystem::getUserName().getCString(), "");
    EXPECT_STREQ(VuSystem::getComputerName().getCString(), "");
    EXPECT_STREQ(VuSystem::getHomeDir().getCString(), "");
    EXPECT_STREQ(VuSystem::getExecutablePath().getCString(), "");
    VuSystem::openUrl("http://example.com");
}
