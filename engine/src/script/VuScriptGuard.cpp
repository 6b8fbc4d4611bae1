#include "script/VuScriptGuard.h"

#include "script/VuScriptBudget.h"

#include <lua5.1/lua.hpp>

#include <cstring>

namespace
{
// A guard's upvalues: the guarded function's own (for a replacement, the
// library's function), then the rule, the C function run, and a slot a cost
// function may keep state in.
template <int OWN>
int guardedCall(lua_State* L)
{
    VuScriptRule const* rule = static_cast<VuScriptRule const*>(lua_touserdata(L, lua_upvalueindex(OWN + 1)));
    lua_CFunction run = reinterpret_cast<lua_CFunction>(lua_touserdata(L, lua_upvalueindex(OWN + 2)));
    VuScriptBudget* budget = VuScriptBudget::of(L);
    budget->admit(L);
    double cost = rule->cost ? rule->cost(L) : 1.0;
    budget->charge(L, cost, rule->name);
    // In the guard's own frame: errors, positions and yields read as the
    // library's, and the function finds its upvalues where it left them.
    int results = run(L);
    // Back on this thread: a resume returned to it, or a call that caught
    // an error. (A yield's thread is suspended by now, and its resumer's
    // guard says so in turn.)
    budget->running(L);
    return results;
}

// The library functions have at most three upvalues (gmatch's iterator).
const int MAX_OWN = 3;
lua_CFunction const sGuards[MAX_OWN + 1] = {guardedCall<0>, guardedCall<1>, guardedCall<2>, guardedCall<3>};

VuScriptRule const* findRule(VuScriptRule const* rules, size_t count, char const* name)
{
    for (size_t i = 0; i < count; i++)
    {
        if (strcmp(rules[i].name, name) == 0)
            return &rules[i];
    }
    return nullptr;
}

const double INT_LOWEST = -2147483648.0;
const double INT_HIGHEST = 2147483647.0;
} // namespace

int VuScriptGuardStateIndex(int own)
{
    return lua_upvalueindex(own + 3);
}

void VuScriptGuardFunction(lua_State* L, VuScriptRule const* rule)
{
    int function = lua_gettop(L);
    lua_CFunction library = lua_tocfunction(L, function);
    int own = 0;
    if (rule->replacement)
    {
        lua_pushvalue(L, function);
        own = 1;
    }
    else
    {
        while (own < MAX_OWN && lua_getupvalue(L, function, own + 1))
            own++;
        if (own == 1 && rule->inner && lua_tocfunction(L, -1))
            VuScriptGuardFunction(L, rule->inner);
    }
    lua_pushlightuserdata(L, const_cast<VuScriptRule*>(rule));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(rule->replacement ? rule->replacement : library));
    lua_pushnil(L);
    lua_pushcclosure(L, sGuards[own], own + 3);
    lua_replace(L, function);
}

void VuScriptGuardTable(lua_State* L, int table, VuScriptRule const* rules, size_t count)
{
    if (table < 0)
        table = lua_gettop(L) + table + 1;
    // Changing the values of existing keys during a traversal is allowed;
    // so is clearing them.
    lua_pushnil(L);
    while (lua_next(L, table))
    {
        if (lua_type(L, -1) != LUA_TFUNCTION || lua_type(L, -2) != LUA_TSTRING)
        {
            lua_pop(L, 1);
            continue;
        }
        VuScriptRule const* rule = findRule(rules, count, lua_tostring(L, -2));
        if (rule && lua_tocfunction(L, -1))
            VuScriptGuardFunction(L, rule);
        else
        {
            lua_pop(L, 1);
            lua_pushnil(L);
        }
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, table);
    }
}

double VuScriptClampInt(lua_State* L, int i, double fallback)
{
    if (i > lua_gettop(L) || lua_type(L, i) == LUA_TNIL || !lua_isnumber(L, i))
        return fallback;
    double x = lua_tonumber(L, i);
    double clamped = x;
    // Not a number converts to the lowest int on the processors the game
    // runs on; it is the lowest here on every one.
    if (!(clamped > INT_LOWEST - 1.0))
        clamped = INT_LOWEST;
    if (!(clamped < INT_HIGHEST + 1.0))
        clamped = INT_HIGHEST;
    if (clamped != x)
    {
        lua_pushnumber(L, clamped);
        lua_replace(L, i);
    }
    return clamped < 0 ? -double((long long)(-clamped)) : double((long long)clamped);
}

double VuScriptCheckInt(lua_State* L, int i, double fallback)
{
    if (i > lua_gettop(L) || lua_type(L, i) == LUA_TNIL || !lua_isnumber(L, i))
        return fallback;
    double x = lua_tonumber(L, i);
    if (!(x > INT_LOWEST - 1.0 && x < INT_HIGHEST + 1.0))
        luaL_argerror(L, i, "number out of range");
    return x < 0 ? -double((long long)(-x)) : double((long long)x);
}

double VuScriptLength(lua_State* L, int i)
{
    if (i > lua_gettop(L))
        return 0.0;
    if (lua_type(L, i) == LUA_TSTRING)
        return double(lua_objlen(L, i));
    // A number's text is short.
    return lua_type(L, i) == LUA_TNUMBER ? 32.0 : 0.0;
}

