#pragma once

struct lua_State;

// The results a native function hands back to the script, in push order.
// A number or a boolean takes no memory of the state (a native has room on
// the stack for far more results than any returns), so no push raises a Lua
// error over the native's C++ objects.
class VuScriptRet
{
public:
    VuScriptRet(lua_State* state, int count) : mState(state), mCount(count) {}

    void addBool(bool value);
    void addFloat(float value);

    int getCount() const { return mCount; }

private:
    lua_State* mState;
    int mCount;
};
