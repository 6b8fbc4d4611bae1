#pragma once

#include "script/VuScriptLog.h"

#include <cstddef>

struct lua_State;
struct lua_Debug;

// Seconds on a clock that never goes back.
typedef double (*VuScriptClock)();

// What one entry into script code (a load's chunk, a call, a statement) may
// spend, shared by every coroutine of the state. Work is counted in units:
// a VM instruction is one, every 64 bytes allocated are one, and each
// library or native call is charged, before it starts, what its arguments
// say it will cost and what working that out took, whether the call then
// runs or is refused. The state's memory is capped, and a fence of wall
// time on the monotonic clock, the time the player waits, stops whatever
// work no count sees (comparing two long strings is one instruction, a
// native may decode an image). The clock is read at every call a guard or
// a native proxy admits, whoever makes it: a library function that C code
// calls (an order function of table.sort, a metamethod a library function
// runs, print's tostring) runs no VM instruction and so no count hook, but
// every C function a script can reach runs behind a guard, so the work C
// code does between two calls is held by the fence at the next one. The
// compiler, which runs no instruction either, reads the clock before each
// piece of text it is handed (admitCompile). Every
// entry's time, the host's own calls and the collections they make
// included, adds up in stateSeconds for the host's share of the frame. The
// budget is the state's allocator user data, so every C function of the
// state finds it.
class VuScriptBudget
{
public:
    enum
    {
        // Units per entry.
        UNITS = 1000000,
        // Everything the state holds, in bytes.
        MEMORY = 16 << 20,
        // Bytes allocated, or copied by a library call, per unit.
        BYTES_PER_UNIT = 64,
        // The largest block the state may hold: the longest string a script
        // can make, and the largest part of a table. One instruction reads
        // no more than that: comparing two strings of zero bytes calls the
        // C library once a byte (some 25 ms a megabyte on a busy machine),
        // and a table whose keys all share one hash is filled again key by
        // key at each step of its growth, one chain walk per key (16,384 of
        // them at most, some tens of ms).
        MAX_BLOCK = 1 << 20,
        // Bytes a library call looks at one by one (converts, compares,
        // matches), per unit.
        READ_BYTES_PER_UNIT = 16,
        // Instructions between two reports of a thread to the budget's hook:
        // fewer the more the state holds. The slowest instruction reads
        // half of what the state holds at most (comparing two strings of
        // zero bytes, interning a string among others of its hash), and no
        // more than the longest string, so that between two reports they
        // read at most REPORT_BYTES, a few milliseconds' work, and each
        // report with fewer than COARSE_STEP looks at the clock. The steps
        // are powers of two below COARSE_STEP, so that a growing state
        // lowers a thread's step a few times, not at every allocation.
        COARSE_STEP = 1000,
        FINE_STEP = 1,
        REPORT_BYTES = 512 << 10,
        // The compiler reads a chunk's text in pieces of so many bytes and
        // the clock before each: its work on one piece is bounded by what
        // it compiled before (a chain of "or" grows the work per term), and
        // that by the fence.
        COMPILE_PIECE = 1 << 10,
        // What each error a script catches costs, on top of the work done
        // before it was raised: raising and catching one takes as long as
        // a hundred instructions or so. A refused call retried under pcall
        // pays it every time, whatever refused it.
        CAUGHT_ERROR = 100,
        // A full collection visits what the state holds: one unit for so
        // many bytes, whoever asks for it.
        COLLECTED_BYTES_PER_UNIT = 16,
        // What a native may allocate past the cap, so that reading its
        // arguments never fails half way through its C++ code.
        NATIVE_RESERVE = 64 << 10
    };

    VuScriptBudget();
    ~VuScriptBudget();
    VuScriptBudget(VuScriptBudget const&) = delete;
    VuScriptBudget& operator=(VuScriptBudget const&) = delete;

    // The budget of the state L belongs to.
    static VuScriptBudget* of(lua_State* L);
    // The state's allocator (lua_Alloc), with the budget as its user data:
    // the counted allocator, refusing growth past the cap and charging what
    // it hands out.
    static void* allocate(void* ud, void* block, size_t oldSize, size_t newSize);

    // The count hook every thread of the state runs under.
    static void hook(lua_State* L, lua_Debug* ar);

    // A fresh budget for an entry into the main thread L, and its end.
    void arm(lua_State* L);
    void finish();
    // The entries from now until the next call share one fence. Without a
    // call, each entry has a fence of its own. An entry that begins with
    // nothing left of it runs nothing: its first instruction or call stops
    // it.
    void startFenceWindow();

    // Before a call on thread L works out its cost: reads the clock, always
    // (check reads it only every CLOCK_EVERY units), and stops an entry
    // already stopped or past the fence, so that one begun with no fence
    // left does not even estimate, and the work C code did since the last
    // reading is held however few units it was charged.
    void admit(lua_State* L);
    // Charges cost units for a call on thread L that is about to start. A
    // cost that no budget could ever pay is refused as too costly (what names
    // the call); one the entry cannot pay any more, or a call past the fence,
    // stops the entry. Both raise a Lua error: only where one may be raised.
    void charge(lua_State* L, double cost, char const* what);
    // As charge, for natives, which must not raise: false when the entry
    // cannot pay, and the native's caller then stops the entry.
    bool spend(double cost);
    // After a native: raises the budget's error when it could not pay, or
    // the fence's once it is past (a native's work is more than its units
    // say, so the clock is read after every one).
    void settle(lua_State* L);
    // Charges cost units of work already done on thread L to decide what a
    // call will cost. Never refused: an entry that cannot pay is stopped
    // from its next instruction or call on, and the caller raises its own
    // error or goes on to charge the call, which then stops the entry.
    void pay(lua_State* L, double cost);
    // Pays for an error the script has caught.
    void caught(lua_State* L) { pay(L, double(CAUGHT_ERROR)); }
    // What a full collection of the state costs now.
    double collectionCost() const { return 1.0 + double(mMemoryUsed) / double(COLLECTED_BYTES_PER_UNIT); }
    // Charges the running entry for the host's collection of the state,
    // done before it ends; never raises, and stops nothing the entry has
    // not stopped itself: its work is over, and its time is held by the
    // fence's window and the host's share.
    void payCollection(double cost) { tick(cost); }
    // The most a call may cost now: what the entry has left, and never more
    // than a whole budget. An estimate gives up past it.
    double affordable() const;

    // Before the compiler reads the next piece of a chunk's text: stops
    // the compile (a Lua error) once the entry is past the fence or has
    // spent its units, as admit stops a call.
    void admitCompile(lua_State* L);

    // Thread L runs from now on (an entry began on it, a call or a report
    // of its came, a call that caught an error returned to it): what the
    // state grows by lowers its step.
    void running(lua_State* L) { mRunning = L; }
    // Thread co is about to be resumed: it runs from now on, with a step
    // no larger than the state's size allows. A thread keeps the step it
    // was given when it last ran, or that the thread that made it had.
    void resumes(lua_State* co);

    // Natives run with NATIVE_RESERVE bytes of room past the cap.
    void enterNative() { mInNative = true; }
    void leaveNative() { mInNative = false; }

    // Whether the last entry was stopped by the budget or the fence.
    bool ranOut() const { return mRanOut; }
    // Units the current or last entry has spent.
    long used() const { return long(UNITS) - mLeft; }
    // Seconds on the fence's clock that every entry so far took together,
    // from the start of each to its end: what the host's share holds.
    double stateSeconds() const { return mStateSeconds; }
    // An allocation was refused since the last entry began.
    bool starved() const { return mStarved; }
    void clearStarved() { mStarved = false; }
    unsigned long memoryUsed() const { return mMemoryUsed; }
    // A fresh state starts with nothing held.
    void forgetMemory();

    // A block outside the state for a library call to build a result in:
    // the budget keeps it until it is released, so that an error raised
    // while it is held loses nothing. Null when there is no memory.
    char* scratch(size_t bytes);
    void releaseScratch();

    void setTimeFence(double seconds) { mTimeFence = seconds; }
    // The clock the fence reads; null for the monotonic clock.
    void setClock(VuScriptClock clock);
    void setMemoryCap(unsigned long bytes) { mMemoryCap = bytes; }

    // What the script may write into the game's log until its next load.
    VuScriptLog output;

private:
    // Every CLOCK_EVERY units of work, instructions, calls and allocations
    // alike, the clock is looked at.
    enum
    {
        CLOCK_EVERY = 1000
    };

    int step() const;
    // Lowers the running thread's step when the state has grown past it.
    // Its countdown starts again: what it ran since its last report, at
    // most the old step, is paid as a whole one.
    void keepStep(lua_State* L);
    // Stops an entry already stopped, or past the fence; it reads the clock
    // only once CLOCK_EVERY units have passed since it was last read (admit
    // reads it at every call), so that counting work stays cheap.
    void check(lua_State* L);
    // Reads the clock: whether the entry is past its share of the fence.
    bool late();
    // Stops the entry: the thread errors at every further instruction, so a
    // script that catches the error runs no further.
    void stop(lua_State* L, bool late);
    void tick(double cost);

    long mLeft;
    double mSinceClock;
    unsigned long mMemoryUsed;
    unsigned long mMemoryCap;
    unsigned long mUncharged; // allocated bytes not yet charged as a unit
    bool mRanOut;
    bool mOverdrawn; // a native could not pay
    bool mStarved;
    bool mInNative;
    VuScriptClock mClock;
    double mStart; // on mClock, when the running entry began
    double mTimeFence;
    double mAllowance; // what the running entry may take of the fence
    bool mWindowOpen;
    double mWindowSpent; // wall time the window's entries took
    double mStateSeconds;
    char* mScratch;
    lua_State* mRunning; // null outside entries, or once that thread is freed
};
