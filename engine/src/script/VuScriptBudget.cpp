#include "script/VuScriptBudget.h"

#include "base/VuMemory.h"

#include <lua5.1/lua.hpp>

#include <ctime>

namespace
{
double clockSeconds(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The fence counts the thread's own processor time, which a busy machine
// does not stretch. Reading it is a system call, so the cheap monotonic
// clock is read first: until it has passed the fence, so has not the other.
const double TIME_FENCE = 1.0;
} // namespace

VuScriptBudget::VuScriptBudget()
    : mLeft(UNITS), mSinceClock(0.0), mMemoryUsed(0), mMemoryCap(MEMORY), mUncharged(0), mRanOut(false),
      mOverdrawn(false), mStarved(false), mInNative(false), mWallStart(0.0), mCpuStart(0.0), mTimeFence(TIME_FENCE),
      mAllowance(TIME_FENCE), mWindowOpen(false), mWindowSpent(0.0), mScratch(nullptr)
{
}

VuScriptBudget::~VuScriptBudget()
{
    releaseScratch();
}

char* VuScriptBudget::scratch(size_t bytes)
{
    releaseScratch();
    mScratch = static_cast<char*>(VuAlloc((unsigned long)(bytes > 0 ? bytes : 1), "script scratch"));
    return mScratch;
}

void VuScriptBudget::releaseScratch()
{
    if (mScratch)
        VuFree(mScratch);
    mScratch = nullptr;
}

VuScriptBudget* VuScriptBudget::of(lua_State* L)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<VuScriptBudget*>(ud);
}

void* VuScriptBudget::allocate(void* ud, void* block, size_t oldSize, size_t newSize)
{
    VuScriptBudget* budget = static_cast<VuScriptBudget*>(ud);
    unsigned long held = block ? (unsigned long)oldSize : 0;
    if (newSize > held)
    {
        unsigned long growth = (unsigned long)newSize - held;
        unsigned long cap = budget->mMemoryCap + (budget->mInNative ? (unsigned long)NATIVE_RESERVE : 0);
        if (budget->mMemoryUsed - held + (unsigned long)newSize > cap)
        {
            // Lua turns the refusal into a "not enough memory" error of the
            // running call.
            budget->mStarved = true;
            return nullptr;
        }
        budget->mUncharged += growth;
        budget->mLeft -= long(budget->mUncharged / BYTES_PER_UNIT);
        budget->mUncharged %= BYTES_PER_UNIT;
    }
    void* result = luaVuFRealloc(nullptr, block, held, (unsigned long)newSize);
    if (result || newSize == 0)
        budget->mMemoryUsed = budget->mMemoryUsed - held + (unsigned long)newSize;
    return result;
}

void VuScriptBudget::forgetMemory()
{
    mMemoryUsed = 0;
    mStarved = false;
}

int VuScriptBudget::step() const
{
    return mMemoryUsed > (unsigned long)FINE_ABOVE ? int(FINE_STEP) : int(COARSE_STEP);
}

void VuScriptBudget::arm(lua_State* L)
{
    mLeft = UNITS;
    mSinceClock = 0.0;
    mRanOut = false;
    mOverdrawn = false;
    mInNative = false;
    mWallStart = clockSeconds(CLOCK_MONOTONIC);
    mCpuStart = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
    mAllowance = mTimeFence;
    if (mWindowOpen)
        mAllowance = mTimeFence > mWindowSpent ? mTimeFence - mWindowSpent : 0.0;
    lua_sethook(L, hook, LUA_MASKCOUNT, step());
}

void VuScriptBudget::finish()
{
    if (mWindowOpen)
        mWindowSpent += clockSeconds(CLOCK_THREAD_CPUTIME_ID) - mCpuStart;
}

void VuScriptBudget::startFenceWindow()
{
    mWindowOpen = true;
    mWindowSpent = 0.0;
}

void VuScriptBudget::watch(lua_State* thread)
{
    lua_sethook(thread, hook, LUA_MASKCOUNT, mRanOut ? 1 : step());
}

bool VuScriptBudget::late()
{
    mSinceClock = 0.0;
    if (clockSeconds(CLOCK_MONOTONIC) - mWallStart < mAllowance)
        return false;
    return clockSeconds(CLOCK_THREAD_CPUTIME_ID) - mCpuStart >= mAllowance;
}

void VuScriptBudget::stop(lua_State* L, bool wasLate)
{
    mRanOut = true;
    lua_sethook(L, hook, LUA_MASKCOUNT, 1);
    if (wasLate)
        luaL_error(L, "script ran for over %d ms", int(mTimeFence * 1000.0));
    luaL_error(L, "instruction budget of %d spent", int(UNITS));
}

void VuScriptBudget::hook(lua_State* L, lua_Debug*)
{
    VuScriptBudget* budget = of(L);
    int count = lua_gethookcount(L);
    budget->mLeft -= count;
    if (budget->mRanOut || budget->mLeft <= 0)
        budget->stop(L, false);
    // While the state holds little, a report every thousand instructions is
    // late by a few milliseconds at most; once it holds long strings, each
    // report looks at the clock.
    budget->mSinceClock += count;
    int wanted = budget->step();
    if ((wanted == FINE_STEP || budget->mSinceClock >= CLOCK_EVERY) && budget->late())
        budget->stop(L, true);
    if (count != wanted)
        lua_sethook(L, hook, LUA_MASKCOUNT, wanted);
}

void VuScriptBudget::tick(double cost)
{
    mLeft -= long(cost);
    mSinceClock += cost;
}

void VuScriptBudget::charge(lua_State* L, double cost, char const* what)
{
    if (mRanOut)
        stop(L, false);
    if (cost > double(UNITS))
        luaL_error(L, "%s too costly", what);
    if (cost >= double(mLeft))
        stop(L, false);
    tick(cost);
    if (mSinceClock >= CLOCK_EVERY && late())
        stop(L, true);
}

bool VuScriptBudget::spend(double cost)
{
    if (mRanOut || mOverdrawn || cost >= double(mLeft))
    {
        mOverdrawn = true;
        return false;
    }
    tick(cost);
    return true;
}

void VuScriptBudget::settle(lua_State* L)
{
    if (mOverdrawn)
    {
        mOverdrawn = false;
        stop(L, false);
    }
    if (mSinceClock >= CLOCK_EVERY && late())
        stop(L, true);
}
