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
// program goes on.
class VuScript
{
public:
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

    static void print(char const* text);

    // Test seam: the current state, null before a successful init.
    lua_State* getState() const;

    // The owner stores itself here for its native functions to find.
    void* userData;

private:
    VuScriptImpl* mImpl;
};
