#include "script/VuScriptBudget.h"

#include "base/VuMemory.h"
#include "base/VuTimer.h"

#include <lua5.1/lua.hpp>

namespace
{
// The fence holds what the player waits for: wall time, which a busy
// machine stretches for the script as for everything else.
const double TIME_FENCE = 1.0;
} // namespace

VuScriptBudget::VuScriptBudget()
    : mLeft(UNITS), mSinceClock(0.0), mMemoryUsed(0), mMemoryCap(MEMORY), mUncharged(0), mRanOut(false),
      mOverdrawn(false), mStarved(false), mInNative(false), mClock(VuTimer::getMonotonicSeconds), mStart(0.0),
      mTimeFence(TIME_FENCE), mAllowance(TIME_FENCE), mWindowOpen(false), mWindowSpent(0.0), mStateSeconds(0.0),
      mScratch(nullptr)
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
        long units = long(budget->mUncharged / BYTES_PER_UNIT);
        budget->mLeft -= units;
        budget->mSinceClock += double(units);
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
    unsigned long steps = (unsigned long)REPORT_BYTES / (mMemoryUsed > 0 ? mMemoryUsed : 1);
    if (steps < (unsigned long)FINE_STEP)
        return int(FINE_STEP);
    return steps < (unsigned long)COARSE_STEP ? int(steps) : int(COARSE_STEP);
}

void VuScriptBudget::arm(lua_State* L)
{
    mLeft = UNITS;
    mSinceClock = 0.0;
    // Each entry pays for its own bytes: what earlier ones left short of a
    // unit is not its work.
    mUncharged = 0;
    mRanOut = false;
    mOverdrawn = false;
    mInNative = false;
    mStart = mClock();
    mAllowance = mTimeFence;
    if (mWindowOpen)
        mAllowance = mTimeFence > mWindowSpent ? mTimeFence - mWindowSpent : 0.0;
    if (mAllowance > 0.0)
    {
        lua_sethook(L, hook, LUA_MASKCOUNT, step());
        return;
    }
    // Nothing left: the clock is read at the first instruction or call,
    // and finds the entry late.
    mSinceClock = double(CLOCK_EVERY);
    lua_sethook(L, hook, LUA_MASKCOUNT, 1);
}

void VuScriptBudget::finish()
{
    double spent = mClock() - mStart;
    // A clock that went back counts nothing.
    if (spent > 0.0)
        mStateSeconds += spent;
    if (mWindowOpen)
        mWindowSpent += spent;
}

void VuScriptBudget::startFenceWindow()
{
    mWindowOpen = true;
    mWindowSpent = 0.0;
}

void VuScriptBudget::setClock(VuScriptClock clock)
{
    mClock = clock ? clock : VuTimer::getMonotonicSeconds;
}

bool VuScriptBudget::late()
{
    mSinceClock = 0.0;
    return mClock() - mStart >= mAllowance;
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
    // late by a few microseconds at most; once it holds long strings, each
    // report looks at the clock.
    budget->mSinceClock += count;
    int wanted = budget->step();
    if ((wanted < COARSE_STEP || budget->mSinceClock >= CLOCK_EVERY) && budget->late())
        budget->stop(L, true);
    if (count != wanted)
        lua_sethook(L, hook, LUA_MASKCOUNT, wanted);
}

void VuScriptBudget::tick(double cost)
{
    mLeft -= long(cost);
    mSinceClock += cost;
}

void VuScriptBudget::admit(lua_State* L)
{
    if (mRanOut)
        stop(L, false);
    if (late())
        stop(L, true);
}

void VuScriptBudget::check(lua_State* L)
{
    if (mRanOut)
        stop(L, false);
    if (mSinceClock >= CLOCK_EVERY && late())
        stop(L, true);
}

void VuScriptBudget::charge(lua_State* L, double cost, char const* what)
{
    // The clock was read as the call was admitted; an estimate that paid
    // for much work since reads it again.
    check(L);
    // The work of deciding, the cost function has paid; the error, the
    // pcall that catches it pays.
    if (cost > double(UNITS))
        luaL_error(L, "%s too costly", what);
    if (cost >= double(mLeft))
        stop(L, false);
    tick(cost);
}

void VuScriptBudget::pay(lua_State* L, double cost)
{
    if (mRanOut)
        stop(L, false);
    tick(cost);
    if (mLeft <= 0)
    {
        mRanOut = true;
        lua_sethook(L, hook, LUA_MASKCOUNT, 1);
    }
}

double VuScriptBudget::affordable() const
{
    double left = double(mLeft);
    return left < double(UNITS) ? (left > 0 ? left : 0) : double(UNITS);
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
    if (late())
        stop(L, true);
}
