/*
 * Each result goes onto the Lua stack and raises mCount by one.
 */
#include "script/VuScriptRet.h"

#include <lua5.1/lua.hpp>

void VuScriptRet::addBool(bool value)
{
    lua_pushboolean(mState, value ? 1 : 0);
    ++mCount;
}

void VuScriptRet::addFloat(float value)
{
    lua_pushnumber(mState, lua_Number(value));
    ++mCount;
}
