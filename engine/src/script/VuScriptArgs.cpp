/*
 * Reads a native call's arguments straight from the Lua stack, where argument i lies in slot i +
 * 1. Each reader checks i against the count first, then reads the slot without changing it; a
 * number wanted as text is written into a local buffer.
 */
#include "script/VuScriptArgs.h"

#include <lua5.1/lua.hpp>

#include <cstdio>
#include <cstring>

namespace
{
// Room for any number in Lua's own format.
enum
{
    NUMBER_TEXT = 64
};

void writeNumber(lua_State* L, int index, char (&text)[NUMBER_TEXT])
{
    snprintf(text, sizeof(text), LUA_NUMBER_FMT, double(lua_tonumber(L, index)));
}
} // namespace

int VuScriptArgs::asInt(int i) const
{
    return i >= 0 && i < mCount ? int(lua_tointeger(mState, i + 1)) : 0;
}

bool VuScriptArgs::asBool(int i) const
{
    // Lua's own truth: only nil and false read as false, so 0 and "" are true.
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
    // A string's text is read in place; only a number needs writing out.
    switch (lua_type(mState, i + 1))
    {
    case LUA_TSTRING:
        return VuString(lua_tostring(mState, i + 1));
    case LUA_TNUMBER:
    {
        char text[NUMBER_TEXT];
        writeNumber(mState, i + 1, text);
        return VuString(text);
    }
    default:
        return VuString("");
    }
}

bool VuScriptArgs::asName(int i, int maxLength, VuString& name, bool numbers) const
{
    if (i < 0 || i >= mCount)
        return false;
    int type = lua_type(mState, i + 1);
    // With numbers unset, a number falls through to the string test below and is refused.
    if (type == LUA_TNUMBER && numbers)
    {
        char text[NUMBER_TEXT];
        writeNumber(mState, i + 1, text);
        if (int(strlen(text)) > maxLength)
            return false;
        name = text;
        return true;
    }
    if (type != LUA_TSTRING)
        return false;
    size_t length = 0;
    char const* text = lua_tolstring(mState, i + 1, &length);
    // A negative maxLength would turn huge as a size_t, so it counts as 0. The strlen test refuses
    // an inner NUL: "ab\0c" has length 4 but strlen 2.
    if (length > size_t(maxLength < 0 ? 0 : maxLength) || strlen(text) != length)
        return false;
    name = text;
    return true;
}
