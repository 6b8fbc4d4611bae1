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
      mScratch(nullptr), mRunning(nullptr)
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
    // A thread's lua_State lies in its block.
    char const* running = reinterpret_cast<char const*>(budget->mRunning);
    if (newSize == 0 && running >= static_cast<char const*>(block) && running < static_cast<char const*>(block) + held)
        budget->mRunning = nullptr;
    if (newSize > (size_t)MAX_BLOCK)
    {
        budget->mStarved = true;
        return nullptr;
    }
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
    // Only setting the running thread's hook count: safe inside any
    // allocation, which may come in the middle of an instruction.
    if (result && newSize > held && budget->mRunning)
        budget->keepStep(budget->mRunning);
    return result;
}

void VuScriptBudget::forgetMemory()
{
    mMemoryUsed = 0;
    mStarved = false;
    mRunning = nullptr;
}

int VuScriptBudget::step() const
{
    unsigned long read = mMemoryUsed / 2 < (unsigned long)MAX_BLOCK ? mMemoryUsed / 2 : (unsigned long)MAX_BLOCK;
    unsigned long steps = (unsigned long)REPORT_BYTES / (read > 0 ? read : 1);
    if (steps >= (unsigned long)COARSE_STEP)
        return int(COARSE_STEP);
    int power = int(FINE_STEP);
    while ((unsigned long)power * 2 <= steps)
        power *= 2;
    return power;
}

void VuScriptBudget::keepStep(lua_State* L)
{
    int given = lua_gethookcount(L);
    int wanted = step();
    if (given <= wanted)
        return;
    lua_sethook(L, hook, LUA_MASKCOUNT, wanted);
    tick(double(given));
}

void VuScriptBudget::resumes(lua_State* co)
{
    if (!co)
        return;
    mRunning = co;
    keepStep(co);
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
    mRunning = L;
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
    mRunning = nullptr;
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
    budget->mRunning = L;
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
    mRunning = L;
    if (mRanOut)
        stop(L, false);
    if (late())
        stop(L, true);
}

void VuScriptBudget::admitCompile(lua_State* L)
{
    bool spent = mRanOut || mLeft <= 0;
    bool wasLate = !spent && late();
    if (!spent && !wasLate)
        return;
    mRanOut = true;
    // The compiler raises its own errors from here too (running out of
    // memory): the message needs a slot.
    luaL_checkstack(L, 1, "compiling");
    if (wasLate)
        lua_pushfstring(L, "script too costly to compile, over %d ms", int(mTimeFence * 1000.0));
    else
        lua_pushfstring(L, "script too costly to compile, instruction budget of %d spent", int(UNITS));
    lua_error(L);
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
