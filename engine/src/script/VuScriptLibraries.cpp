/*
 * Fills the state with the base, table, string and math libraries, then swaps the functions in
 * each table for guarded ones; a table must be filled before its guarding pass, which only sees
 * what is already there.
 */
#include "script/VuScriptLibraries.h"

#include "script/VuScriptGuard.h"

#include <lua5.1/lua.hpp>

namespace
{
void openOne(lua_State* L, lua_CFunction open, char const* name)
{
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

void guardLibrary(lua_State* L, char const* name, VuScriptRule const* rules, size_t count)
{
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    VuScriptGuardTable(L, -1, rules, count);
    lua_pop(L, 1);
}
} // namespace

int VuScriptOpenLibraries(lua_State* L)
{
    // The base library opens coroutine as well.
    openOne(L, luaopen_base, "");
    openOne(L, luaopen_table, LUA_TABLIBNAME);
    openOne(L, luaopen_string, LUA_STRLIBNAME);
    openOne(L, luaopen_math, LUA_MATHLIBNAME);

    lua_pushvalue(L, LUA_GLOBALSINDEX);
    // This pass skips the library tables among the globals, as they are not functions, so each
    // gets its own below. A global function set earlier under a name without a rule is removed
    // here.
    VuScriptGuardTable(L, -1, gVuScriptBaseRules, gVuScriptBaseRuleCount);
    lua_pop(L, 1);
    guardLibrary(L, LUA_COLIBNAME, gVuScriptCoroutineRules, gVuScriptCoroutineRuleCount);
    guardLibrary(L, LUA_TABLIBNAME, gVuScriptTableRules, gVuScriptTableRuleCount);
    // Strings' methods are the same table.
    guardLibrary(L, LUA_STRLIBNAME, gVuScriptStringRules, gVuScriptStringRuleCount);
    // pi and huge are numbers, so they stay as they are.
    guardLibrary(L, LUA_MATHLIBNAME, gVuScriptMathRules, gVuScriptMathRuleCount);
    return 0;
}
