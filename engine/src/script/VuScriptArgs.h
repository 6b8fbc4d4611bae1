#pragma once

#include "base/VuString.h"

struct lua_State;

// The arguments a script passed to a native function. Indices are 0-based;
// a missing argument reads as 0, false, 0 or "".
//
// Nothing here raises a Lua error or allocates in the state: Lua's error is
// a longjmp, which would skip the destructors of the native's C++ objects.
// A number read as a string is written here as Lua writes it, rather than
// converted in the state, which may fail for memory at the state's cap.
class VuScriptArgs
{
public:
    VuScriptArgs(lua_State* state, int count) : mState(state), mCount(count) {}

    int asInt(int i) const;
    bool asBool(int i) const;
    float asFloat(int i) const;
    VuString asString(int i) const;

    // Argument i as a name: a string of at most maxLength bytes with no NUL
    // in it (or, when numbers is set, a number, written as Lua writes it).
    // Anything else is false and leaves name as it was; the length is
    // checked before anything is copied.
    bool asName(int i, int maxLength, VuString& name, bool numbers = false) const;

    // How many arguments the script passed: an optional argument whose
    // default is not the zero value needs it.
    int getCount() const { return mCount; }

private:
    lua_State* mState;
    int mCount;
};
