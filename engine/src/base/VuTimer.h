#pragma once

// A stopwatch in seconds. It reads the monotonic clock, so changes to the
// wall-clock time (NTP, the user) cannot make it jump or run backwards.
class VuTimer
{
public:
    VuTimer();

    void reset();
    float getTime() const;

    static long long getTicksPerSecond();

    // Seconds on the monotonic clock, in full precision however long the
    // program runs: the one reading that work is timed with.
    static double getMonotonicSeconds();

    // Seconds from one clock reading to a later one, each given as whole
    // seconds and microseconds.
    static float getTimeBetween(long long fromSeconds, long long fromMicroseconds,
                                long long toSeconds, long long toMicroseconds);

private:
    double mStart; // getMonotonicSeconds at the last reset
};
