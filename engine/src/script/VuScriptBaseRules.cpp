#include "script/VuScriptBudget.h"
#include "script/VuScriptGuard.h"
#include "script/VuScriptTableSlots.h"

#include <lua5.1/lua.hpp>

#include <cstring>

// The base library's and the coroutine library's rules. Each call costs a
// unit unless its arguments say more.

namespace
{
// Lua's stack takes no more values than this from one call.
const double MAX_RESULTS = 8000.0;
// A collector step may do this many times the work it is paid for; beyond,
// or at 0, each step is a whole collection.
const double HIGHEST_STEP_MULTIPLIER = 1000.0;

// Calls that hand their arguments on move them one by one: assert and
// select return them, print converts each, resume and yield move them
// between threads.
double argCount(lua_State* L)
{
    return 1.0 + double(lua_gettop(L));
}

double costCollect(lua_State* L)
{
    char const* option = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "collect";
    if (strcmp(option, "setstepmul") == 0 && lua_isnumber(L, 2))
    {
        double m = lua_tonumber(L, 2);
        if (!(m >= 1.0 && m <= HIGHEST_STEP_MULTIPLIER))
        {
            lua_pushnumber(L, m > HIGHEST_STEP_MULTIPLIER ? HIGHEST_STEP_MULTIPLIER : 1.0);
            lua_replace(L, 2);
        }
    }
    VuScriptClampInt(L, 2, 0.0);
    if (strcmp(option, "collect") == 0 || strcmp(option, "step") == 0)
        return VuScriptBudget::of(L)->collectionCost();
    return 1.0;
}

double costError(lua_State* L)
{
    VuScriptClampInt(L, 2, 1.0);
    return 1.0;
}

// A level is found by stepping down the calls from the running one, at
// most as many as Lua lets stand at once.
const double MAX_CALLS = 20000.0;
const double CALLS_PER_UNIT = 16.0;

double costLevel(lua_State* L)
{
    double level = 1.0;
    if (lua_type(L, 1) == LUA_TNUMBER)
        level = VuScriptClampInt(L, 1, 1.0);
    level = level < 0.0 ? 0.0 : (level > MAX_CALLS ? MAX_CALLS : level);
    return 1.0 + level / CALLS_PER_UNIT;
}

double costSelect(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TSTRING || *lua_tostring(L, 1) != '#')
        VuScriptClampInt(L, 1, 0.0);
    return argCount(L);
}

double costToNumber(lua_State* L)
{
    VuScriptClampInt(L, 2, 10.0);
    return 1.0 + VuScriptLength(L, 1) / VuScriptBudget::READ_BYTES_PER_UNIT;
}

// Lua 5.1 counts the values in an int: a range wider than its stack
// overflows the count.
double costUnpack(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TTABLE)
        return 1.0;
    double i = VuScriptClampInt(L, 2, 1.0);
    double e = VuScriptClampInt(L, 3, double(lua_objlen(L, 1)));
    double n = e - i + 1.0;
    if (n > MAX_RESULTS)
        luaL_error(L, "too many results to unpack");
    return 1.0 + (n > 0.0 ? n : 0.0);
}

// print writes into the game's log, within the script's log budget, what
// Lua's own would write to the standard output.
int sandboxPrint(lua_State* L)
{
    int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    int convert = lua_gettop(L);
    luaL_Buffer line;
    luaL_buffinit(L, &line);
    for (int i = 1; i <= n; i++)
    {
        lua_pushvalue(L, convert);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1))
            return luaL_error(L, LUA_QL("tostring") " must return a string to " LUA_QL("print"));
        // Joining the line copies what tostring gave.
        VuScriptBudget::of(L)->charge(L, double(lua_objlen(L, -1)) / VuScriptBudget::BYTES_PER_UNIT, "print");
        if (i > 1)
            luaL_addchar(&line, '\t');
        luaL_addvalue(&line);
    }
    luaL_pushresult(&line);
    size_t length = 0;
    char const* text = lua_tolstring(L, -1, &length);
    VuScriptBudget::of(L)->output.write(text, length);
    return 0;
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
    VuScriptBudget::of(L)->caught(L);
    return 2;
}

// pcall as Lua's, paying for each error it catches: retrying a refused
// call costs more than the instructions that retry it.
int pricedPcall(lua_State* L)
{
    lua_CFunction pcall = lua_tocfunction(L, lua_upvalueindex(1));
    int results = pcall(L);
    if (!lua_toboolean(L, 1))
        VuScriptBudget::of(L)->caught(L);
    return results;
}

// next looks at the slots after the key it is given until it finds one in
// use: one call may pass every empty slot of the table. A traversal that
// goes on from the key the last call gave passes each slot once in all, so
// only its first call pays for them; any other call pays for the whole
// table. The guard's state slot keeps, per table, the key last handed out.
const double SLOTS_PER_UNIT = 16.0;

int lastKeys(lua_State* L)
{
    int last = VuScriptGuardStateIndex(1);
    if (lua_isnil(L, last))
    {
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "kv");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_replace(L, last);
    }
    return last;
}

double costNext(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TTABLE)
        return 1.0;
    lua_settop(L, 2);
    int last = lastKeys(L);
    lua_pushvalue(L, 1);
    lua_rawget(L, last);
    bool goesOn = !lua_isnil(L, 2) && lua_rawequal(L, 2, -1);
    lua_pop(L, 1);
    return goesOn ? 1.0 : 1.0 + VuScriptTableSlots(L, 1) / SLOTS_PER_UNIT;
}

int trackedNext(lua_State* L)
{
    lua_CFunction next = lua_tocfunction(L, lua_upvalueindex(1));
    int results = next(L);
    int key = lua_gettop(L) - results + 1;
    int last = lastKeys(L);
    lua_pushvalue(L, 1);
    lua_pushvalue(L, key);
    lua_rawset(L, last);
    return results;
}

VuScriptRule const sNextRule = {"next", costNext, trackedNext, nullptr};
VuScriptRule const sIpairsStepRule = {"ipairs iterator", nullptr, nullptr, nullptr};

// A new thread counts its first instructions on a countdown of its own
// (Lua gives it the hook of the thread that made it), up to a hook step of
// them unseen: its creation pays for them.
double costCreate(lua_State*)
{
    return 1.0 + double(VuScriptBudget::COARSE_STEP);
}

// A resumed thread runs with the step the state's size allows now, not the
// one it had when it last ran: a coroutine made while the state was small
// would otherwise count down a thousand instructions on long strings.
double costResume(lua_State* L)
{
    VuScriptBudget::of(L)->resumes(lua_tothread(L, 1));
    return argCount(L);
}

// The function coroutine.wrap hands out resumes its thread, its own first
// upvalue: it is guarded as coroutine.resume is.
double costWrapped(lua_State* L)
{
    VuScriptBudget::of(L)->resumes(lua_tothread(L, lua_upvalueindex(1)));
    return argCount(L);
}

VuScriptRule const sWrappedRule = {"wrapped coroutine", costWrapped, nullptr, nullptr};

int guardedWrap(lua_State* L)
{
    lua_CFunction wrap = lua_tocfunction(L, lua_upvalueindex(1));
    int results = wrap(L);
    VuScriptGuardFunction(L, &sWrappedRule);
    return results;
}
} // namespace

VuScriptRule const gVuScriptBaseRules[] = {
    {"assert", argCount, nullptr, nullptr},
    {"collectgarbage", costCollect, nullptr, nullptr},
    {"error", costError, nullptr, nullptr},
    {"gcinfo", nullptr, nullptr, nullptr},
    {"getfenv", costLevel, nullptr, nullptr},
    {"getmetatable", nullptr, nullptr, nullptr},
    {"ipairs", nullptr, nullptr, &sIpairsStepRule},
    {"next", costNext, trackedNext, nullptr},
    {"pairs", nullptr, nullptr, &sNextRule},
    {"pcall", nullptr, pricedPcall, nullptr},
    {"print", argCount, sandboxPrint, nullptr},
    {"rawequal", nullptr, nullptr, nullptr},
    {"rawget", nullptr, nullptr, nullptr},
    {"rawset", nullptr, nullptr, nullptr},
    {"select", costSelect, nullptr, nullptr},
    {"setfenv", costLevel, nullptr, nullptr},
    {"setmetatable", nullptr, nullptr, nullptr},
    {"tonumber", costToNumber, nullptr, nullptr},
    {"tostring", nullptr, nullptr, nullptr},
    {"type", nullptr, nullptr, nullptr},
    {"unpack", costUnpack, nullptr, nullptr},
    {"xpcall", nullptr, unwoundXpcall, nullptr},
};
size_t const gVuScriptBaseRuleCount = sizeof(gVuScriptBaseRules) / sizeof(gVuScriptBaseRules[0]);

VuScriptRule const gVuScriptCoroutineRules[] = {
    {"create", costCreate, nullptr, nullptr},
    {"resume", costResume, nullptr, nullptr},
    {"running", nullptr, nullptr, nullptr},
    {"status", nullptr, nullptr, nullptr},
    {"wrap", costCreate, guardedWrap, nullptr},
    {"yield", argCount, nullptr, nullptr},
};
size_t const gVuScriptCoroutineRuleCount = sizeof(gVuScriptCoroutineRules) / sizeof(gVuScriptCoroutineRules[0]);
