#include "script/VuScriptArgs.h"

#include <lua5.1/lua.hpp>

int VuScriptArgs::asInt(int i) const
{
    return i >= 0 && i < mCount ? int(lua_tointeger(mState, i + 1)) : 0;
}

bool VuScriptArgs::asBool(int i) const
{
    return i >= 0 && i < mCount && lua_toboolean(mState, i + 1) == 1;
}

float VuScriptArgs::asFloat(int i) const
{
    return i >= 0 && i < mCount ? float(lua_tonumber(mState, i + 1)) : 0.0f;
}

VuString VuScriptArgs::asString(int i) const
{
    if (i < 0 || i >= mCount)
        return VuString("");
    return VuString(lua_tolstring(mState, i + 1, nullptr));
}
