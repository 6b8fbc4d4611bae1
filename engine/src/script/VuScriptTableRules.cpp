#include "script/VuScriptBudget.h"
#include "script/VuScriptGuard.h"
#include "script/VuScriptTableSlots.h"

#include <lua5.1/lua.hpp>

#include <cmath>

// The table and math libraries' rules. Moving an element costs a unit, a
// walk over every key a unit per slot of the table, and sorting pays per
// comparison as it goes.

namespace
{
// What sorting does around each comparison: reading the two elements and
// perhaps swapping them.
const double SORT_STEP = 2.0;

double lengthOf(lua_State* L, int i)
{
    return lua_type(L, i) == LUA_TTABLE ? double(lua_objlen(L, i)) : 0.0;
}

double positive(double x)
{
    return x > 0 ? x : 0;
}

// Lua 5.1 moves every element from the end down to the position, whatever
// the position; a position beyond an int is refused rather than read as
// another.
double costInsert(lua_State* L)
{
    if (lua_gettop(L) != 3)
        return 1.0;
    double end = lengthOf(L, 1) + 1.0;
    double pos = VuScriptCheckInt(L, 2, end);
    return 1.0 + positive(end - pos);
}

double costRemove(lua_State* L)
{
    double end = lengthOf(L, 1);
    double pos = VuScriptCheckInt(L, 2, end);
    return 1.0 + (pos >= 1 && pos <= end ? end - pos : 0.0);
}

double costConcat(lua_State* L)
{
    double separator = lua_isstring(L, 2) ? double(lua_objlen(L, 2)) : 0.0;
    double first = VuScriptClampInt(L, 3, 1.0);
    double last = VuScriptClampInt(L, 4, lengthOf(L, 1));
    return 1.0 + positive(last - first + 1.0) * (1.0 + separator / VuScriptBudget::BYTES_PER_UNIT);
}

// The default order compares two long strings byte by byte in one step:
// sorting without an order function gets this one, which pays for each
// comparison by what it reads.
int meteredLess(lua_State* L)
{
    double cost = SORT_STEP;
    if (lua_type(L, 1) == LUA_TSTRING && lua_type(L, 2) == LUA_TSTRING)
    {
        double a = double(lua_objlen(L, 1));
        double b = double(lua_objlen(L, 2));
        cost += (a < b ? a : b) / VuScriptBudget::BYTES_PER_UNIT;
    }
    VuScriptBudget::of(L)->charge(L, cost, "comparison");
    lua_pushboolean(L, lua_lessthan(L, 1, 2));
    return 1;
}

// A script's order function pays for its own work when it runs; sorting
// pays for what it does around each call as it goes.
int meteredOrder(lua_State* L)
{
    VuScriptBudget::of(L)->charge(L, SORT_STEP, "comparison");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

double costSort(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TTABLE && lua_isnoneornil(L, 2))
    {
        lua_settop(L, 1);
        lua_pushcfunction(L, meteredLess);
    }
    else if (lua_type(L, 1) == LUA_TTABLE && lua_type(L, 2) == LUA_TFUNCTION)
    {
        lua_settop(L, 2);
        lua_pushcclosure(L, meteredOrder, 1);
    }
    return 1.0 + lengthOf(L, 1);
}

// Each element 1 to #t is read and handed on.
double costLength(lua_State* L)
{
    return 1.0 + lengthOf(L, 1);
}

// Every slot of both parts is looked at and every key handed on, whatever
// #t says: a table of string keys has none in its array part.
double costSlots(lua_State* L)
{
    return 1.0 + VuScriptTableSlots(L, 1);
}

double costArgs(lua_State* L)
{
    return 1.0 + double(lua_gettop(L));
}

double costInts(lua_State* L)
{
    int n = lua_gettop(L);
    for (int i = 1; i <= n; i++)
        VuScriptClampInt(L, i, 0.0);
    return 1.0;
}

// An interval wider than an int overflows Lua 5.1's arithmetic.
double costRandom(lua_State* L)
{
    int n = lua_gettop(L);
    double low = n >= 2 ? VuScriptClampInt(L, 1, 1.0) : 1.0;
    double high = n >= 2 ? VuScriptClampInt(L, 2, 1.0) : VuScriptClampInt(L, 1, 1.0);
    if (n >= 1 && high - low + 1.0 > 2147483647.0)
        luaL_argerror(L, n, "interval is too large");
    return 1.0;
}

double costLdexp(lua_State* L)
{
    VuScriptClampInt(L, 2, 0.0);
    return 1.0;
}
} // namespace

VuScriptRule const gVuScriptTableRules[] = {
    {"concat", costConcat, nullptr, nullptr},
    {"foreach", costSlots, nullptr, nullptr},
    {"foreachi", costLength, nullptr, nullptr},
    {"getn", nullptr, nullptr, nullptr},
    {"insert", costInsert, nullptr, nullptr},
    {"maxn", costSlots, nullptr, nullptr},
    {"remove", costRemove, nullptr, nullptr},
    {"setn", nullptr, nullptr, nullptr},
    {"sort", costSort, nullptr, nullptr},
};
size_t const gVuScriptTableRuleCount = sizeof(gVuScriptTableRules) / sizeof(gVuScriptTableRules[0]);

VuScriptRule const gVuScriptMathRules[] = {
    {"abs", nullptr, nullptr, nullptr},     {"acos", nullptr, nullptr, nullptr},
    {"asin", nullptr, nullptr, nullptr},    {"atan", nullptr, nullptr, nullptr},
    {"atan2", nullptr, nullptr, nullptr},   {"ceil", nullptr, nullptr, nullptr},
    {"cos", nullptr, nullptr, nullptr},     {"cosh", nullptr, nullptr, nullptr},
    {"deg", nullptr, nullptr, nullptr},     {"exp", nullptr, nullptr, nullptr},
    {"floor", nullptr, nullptr, nullptr},   {"fmod", nullptr, nullptr, nullptr},
    {"frexp", nullptr, nullptr, nullptr},   {"ldexp", costLdexp, nullptr, nullptr},
    {"log", nullptr, nullptr, nullptr},     {"log10", nullptr, nullptr, nullptr},
    {"max", costArgs, nullptr, nullptr},    {"min", costArgs, nullptr, nullptr},
    {"modf", nullptr, nullptr, nullptr},    {"pow", nullptr, nullptr, nullptr},
    {"rad", nullptr, nullptr, nullptr},     {"random", costRandom, nullptr, nullptr},
    {"randomseed", costInts, nullptr, nullptr}, {"sin", nullptr, nullptr, nullptr},
    {"sinh", nullptr, nullptr, nullptr},    {"sqrt", nullptr, nullptr, nullptr},
    {"tan", nullptr, nullptr, nullptr},     {"tanh", nullptr, nullptr, nullptr},
};
size_t const gVuScriptMathRuleCount = sizeof(gVuScriptMathRules) / sizeof(gVuScriptMathRules[0]);
