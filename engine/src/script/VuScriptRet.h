#pragma once

struct lua_State;

// The results a native function hands back to the script, in push order.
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
