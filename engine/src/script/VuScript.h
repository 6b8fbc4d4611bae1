#pragma once

#include "base/VuString.h"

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
// that cannot reach files or programs, loads only as text, and each entry
// runs under an instruction budget while the state's memory is capped;
// running out of either is a script error like any other.
class VuScript
{
public:
    enum
    {
        // Per entry into script code (a load's chunk, a call, a statement).
        INSTRUCTION_BUDGET = 1000000,
        // Everything the state holds, in bytes.
        MEMORY_BUDGET = 16 << 20
    };

    VuScript();
    ~VuScript();

    VuScript(VuScript const&) = delete;
    VuScript& operator=(VuScript const&) = delete;

    // A fresh state, replacing (and closing) any earlier one.
    bool init();

    bool load(VuString const& name, void const* data, int size);
    bool load(VuString const& name, VuInputStream& stream, int size);
    bool execute(VuString const& text);

    void registerFunction(VuString const& name, VuScriptFunction function);
    bool hasFunction(VuString const& name);
    bool call(VuString const& name);
    // As call; a runtime error's message goes to error instead of being
    // dropped (nothing is printed either way).
    bool call(VuString const& name, VuString& error);
    void setGlobalFloat(VuString const& name, float value);
    // The last entry into script code was stopped by the instruction budget
    // (or by its last fence, a second of the thread's processor time).
    bool ranOutOfInstructions() const;
    // What the last entry spent of its instruction budget: instructions,
    // counted in steps of a thousand, and an instruction per 64 bytes it
    // allocated.
    long getInstructionsUsed() const;

    static void print(char const* text);

    // Test seam: the processor time an entry may take (a second unless
    // set), for a test that must meet another limit first on a slow,
    // sanitized build.
    void setTimeFence(double seconds);
    // Test seam: the current state, null before a successful init.
    lua_State* getState() const;

    // The owner stores itself here for its native functions to find.
    void* userData;

private:
    VuScriptImpl* mImpl;
};
