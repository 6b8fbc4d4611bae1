#pragma once

#include "base/VuString.h"

struct lua_State;

// The arguments a script passed to a native function. Indices are 0-based;
// a missing argument reads as 0, false, 0 or "".
class VuScriptArgs
{
public:
    VuScriptArgs(lua_State* state, int count) : mState(state), mCount(count) {}

    int asInt(int i) const;
    bool asBool(int i) const;
    float asFloat(int i) const;
    VuString asString(int i) const;

    // How many arguments the script passed: an optional argument whose
    // default is not the zero value needs it.
    int getCount() const { return mCount; }

private:
    lua_State* mState;
    int mCount;
};
