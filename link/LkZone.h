#pragma once

// One profiling zone the host program reports: 16 bytes.
struct LkZone
{
    int mId;
    int mThreadId;
    long long mTicks;
};
