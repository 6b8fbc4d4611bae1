#include "script/VuScriptLibraries.h"

#include "script/VuScript.h"

#include <lua5.1/lua.hpp>

#include <cmath>

namespace
{
// Base functions that read files or turn text or bytecode into code at run
// time, and newproxy, whose userdata may carry a __gc handler: Lua runs
// those with hooks switched off, out of reach of the instruction budget.
char const* const sRemovedGlobals[] = {"dofile", "loadfile", "load", "loadstring", "require", "module", "newproxy"};

// The matcher recurses once per quantifier and backtracks without limit, all
// inside one call where no instruction count reaches: a pattern is refused
// when it is long enough to exhaust the C stack or when a bound of its work
// on the subject passes this many steps.
const size_t MAX_PATTERN = 1000;
const double MAX_MATCH_WORK = 1e8;
// string.rep loops once per copy, even of an empty string; a result past
// the script's memory could never be kept anyway.
const double MAX_REPEATED_BYTES = double(VuScript::MEMORY_BUDGET);

// Each quantifier, balance and back reference can try every position of the
// subject, and so can the search for a start: the work is at most the
// subject's positions to the power of their count, times the pattern.
double matchWork(size_t subject, char const* pattern, size_t length, bool plain)
{
    double positions = double(subject) + 1.0;
    double perTry = double(length) + 1.0;
    if (plain)
        return positions * perTry;
    int branches = 1;
    for (size_t i = 0; i < length; i++)
    {
        char c = pattern[i];
        if (c == '%' && i + 1 < length)
        {
            char escaped = pattern[++i];
            if (escaped == 'b' || (escaped >= '0' && escaped <= '9'))
                branches++;
        }
        else if (c == '*' || c == '+' || c == '-' || c == '?')
        {
            branches++;
        }
    }
    return std::pow(positions, double(branches)) * perTry;
}

// Calls the library's own function (upvalue 1) with the arguments as given.
int callOriginal(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// find, match, gmatch and gsub; upvalue 2 is true for find, whose fourth
// argument asks for a plain search.
int guardedMatch(lua_State* L)
{
    size_t subject = 0;
    size_t length = 0;
    luaL_checklstring(L, 1, &subject);
    char const* pattern = luaL_checklstring(L, 2, &length);
    bool plain = lua_toboolean(L, lua_upvalueindex(2)) && lua_toboolean(L, 4);
    if ((!plain && length > MAX_PATTERN) || matchWork(subject, pattern, length, plain) > MAX_MATCH_WORK)
        return luaL_error(L, "pattern of %d bytes too costly for a subject of %d bytes", int(length), int(subject));
    return callOriginal(L);
}

int guardedRep(lua_State* L)
{
    size_t length = 0;
    luaL_checklstring(L, 1, &length);
    lua_Number count = luaL_checknumber(L, 2);
    if (length == 0 || count < 1)
    {
        lua_pushliteral(L, "");
        return 1;
    }
    if (double(length) * count > MAX_REPEATED_BYTES)
        return luaL_error(L, "string.rep result too long");
    return callOriginal(L);
}

// Lua calls an xpcall handler where the error was raised. For the budget's
// error that is inside the count hook, where hooks are off: a handler that
// looped would never be stopped. This one calls the handler once the
// protected call has unwound, with the budget still watching.
int unwoundXpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_pushvalue(L, 1);
    if (lua_pcall(L, 0, LUA_MULTRET, 0) == 0)
    {
        lua_pushboolean(L, 1);
        lua_replace(L, 2);
        return lua_gettop(L) - 1;
    }
    lua_pushvalue(L, 2);
    lua_insert(L, 3);
    lua_pcall(L, 1, 1, 0);
    lua_pushboolean(L, 0);
    lua_replace(L, 2);
    return 2;
}

void openOne(lua_State* L, lua_CFunction open, char const* name)
{
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

// Replaces string[name] by the guard, with the original as its first upvalue.
void guard(lua_State* L, int stringTable, char const* name, lua_CFunction guardFunction, bool isFind)
{
    lua_getfield(L, stringTable, name);
    lua_pushboolean(L, isFind);
    lua_pushcclosure(L, guardFunction, 2);
    lua_setfield(L, stringTable, name);
}
} // namespace

int VuScriptOpenLibraries(lua_State* L)
{
    openOne(L, luaopen_base, "");
    openOne(L, luaopen_table, LUA_TABLIBNAME);
    openOne(L, luaopen_string, LUA_STRLIBNAME);
    openOne(L, luaopen_math, LUA_MATHLIBNAME);

    for (char const* name : sRemovedGlobals)
    {
        lua_pushnil(L);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }
    lua_pushcfunction(L, unwoundXpcall);
    lua_setfield(L, LUA_GLOBALSINDEX, "xpcall");

    lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    int strings = lua_gettop(L);
    lua_pushnil(L);
    lua_setfield(L, strings, "dump");
    guard(L, strings, "find", guardedMatch, true);
    guard(L, strings, "match", guardedMatch, false);
    guard(L, strings, "gmatch", guardedMatch, false);
    guard(L, strings, "gsub", guardedMatch, false);
    guard(L, strings, "rep", guardedRep, false);
    lua_pop(L, 1);
    return 0;
}
