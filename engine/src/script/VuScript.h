#pragma once

#include "base/VuString.h"
#include "script/VuScriptBudget.h"

class VuInputStream;
class VuScript;
class VuScriptArgs;
class VuScriptRet;
struct VuScriptImpl;
struct lua_State;

// The one signature of every native function a script can call.
typedef void (*VuScriptFunction)(VuScript* script, VuScriptArgs const& args, VuScriptRet& ret);

// One Lua 5.1 state: loads and runs script text, calls global functions by
// name and exposes native functions under global names. Every entry into
// script code is protected, so a broken script reports its error and the
// program goes on. A script is outside input: it gets only the libraries
// that cannot reach files or programs, each behind a guard that charges its
// cost, loads only as text, and each entry runs under one budget that all
// its coroutines and calls share (VuScriptBudget), the compile of its text
// included, while the state's memory and the longest block it holds (its
// longest string) are capped and what it writes to the log is limited;
// running out of any is a script error like any other.
class VuScript
{
public:
    enum
    {
        // Per entry into script code (a load's chunk, a call, a statement).
        INSTRUCTION_BUDGET = VuScriptBudget::UNITS,
        // Everything the state holds, in bytes.
        MEMORY_BUDGET = VuScriptBudget::MEMORY,
        // What a native call costs unless registered with a cost of its own.
        NATIVE_COST = 10
    };

    VuScript();
    ~VuScript();

    VuScript(VuScript const&) = delete;
    VuScript& operator=(VuScript const&) = delete;

    // A fresh state, replacing (and closing) any earlier one.
    bool init();

    bool load(VuString const& name, void const* data, int size);
    bool load(VuString const& name, VuInputStream& stream, int size);
    // As load, but what stopped the chunk (Lua's message, or why its text
    // was refused) goes to error instead of the log.
    bool load(VuString const& name, void const* data, int size, VuString& error);
    bool load(VuString const& name, VuInputStream& stream, int size, VuString& error);
    bool execute(VuString const& text);

    // cost: the units each call is charged before the native runs, on top
    // of a unit per 64 bytes of the strings it is handed.
    void registerFunction(VuString const& name, VuScriptFunction function, int cost = NATIVE_COST);
    bool hasFunction(VuString const& name);
    bool call(VuString const& name);
    // As call; a runtime error's message goes to error instead of being
    // dropped (nothing is printed either way).
    bool call(VuString const& name, VuString& error);
    void setGlobalFloat(VuString const& name, float value);
    // The last entry into script code was stopped by its budget (or by the
    // fence, a second of wall time).
    bool ranOutOfInstructions() const;
    // What the last entry spent of its budget, in units (VuScriptBudget).
    long getInstructionsUsed() const;
    // Seconds on the fence's clock that every entry into the state took,
    // the host's own (stores, look-ups, loads) and the collections made
    // for them included, since this object was made.
    double getStateSeconds() const;

    static void print(char const* text);

    // A line about the script (its errors, what a native refused it), on
    // the error stream, where the player hears of what went wrong; within
    // the script's log budget, which its print shares on the print stream,
    // and cut to a line's length (VuScriptLog). Past the budget one line
    // says that the rest is suppressed. name is what that line calls the
    // script; init gives a fresh budget.
    void log(VuString const& line);
    void setLogName(VuString const& name);

    // For a native whose work depends on more than its arguments: charges
    // cost units of the running entry. False when the entry cannot pay; the
    // native should then do nothing, and the entry stops as it returns.
    bool spend(double cost);

    // The entries from now until the next call share one fence: a host that
    // enters the script several times a frame calls it once a frame, so
    // that together they hold the frame no longer than the fence. An entry
    // that begins with nothing left of it runs nothing (and counts as
    // stopped by the fence). Without a call, each entry has a fence of its
    // own.
    void startFenceWindow();

    // Test seam: the wall time an entry may take (a second unless set),
    // for a test that must meet another limit first on a slow, sanitized
    // build.
    void setTimeFence(double seconds);
    // The clock the fence reads, in seconds (null: the monotonic clock): the
    // host's own, so that the fence keeps the time its frame is kept by, and
    // a test decides when time passes.
    void setClock(VuScriptClock clock);
    // Test seam: the bytes the state may hold (MEMORY_BUDGET unless set).
    void setMemoryCap(unsigned long bytes);
    // Test seam: the current state, null before a successful init.
    lua_State* getState() const;

    // The owner stores itself here for its native functions to find.
    void* userData;

private:
    bool loadChunk(VuString const& name, void const* data, int size, VuString* error);
    bool loadStream(VuString const& name, VuInputStream& stream, int size, VuString* error);

    VuScriptImpl* mImpl;
};
