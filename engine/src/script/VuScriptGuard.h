#pragma once

#include <cstddef>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

// Every library function a script can call runs behind a guard. The guard
// works out the call's cost from its arguments, charges it to the entry's
// budget (VuScriptBudget::charge) before the call starts, and then runs the
// library's own function in its own frame, so that Lua's messages and
// positions read as without it. A cost function may also put arguments
// that Lua 5.1 would mishandle into range, or refuse them with an error.

// The units a call will cost, from the arguments on the stack.
typedef double (*VuScriptCost)(lua_State* L);

struct VuScriptRule
{
    char const* name;
    // Null: one unit.
    VuScriptCost cost;
    // Null: the library's own function; else the function that stands in for
    // it, with the library's function as its first upvalue.
    lua_CFunction replacement;
    // For a library function whose first upvalue is the function it hands
    // out (pairs gives next, ipairs its iterator): that one's rule.
    VuScriptRule const* inner;
};

// Puts every function of the table at index table behind the guard of its
// rule. A function the rules do not name, or one that is another name's
// function again (an old alias), is removed: nothing reaches the script
// unguarded.
void VuScriptGuardTable(lua_State* L, int table, VuScriptRule const* rules, size_t count);

// Replaces the library's function on top of the stack by a guard charged
// by rule. A library function's first upvalue, if it has one, stays the
// guard's first, behind a guard of its own when the rule says so.
void VuScriptGuardFunction(lua_State* L, VuScriptRule const* rule);

// The upvalue index of the slot a cost function may keep state in, for a
// guarded function with own upvalues of its own.
int VuScriptGuardStateIndex(int own);

// Argument helpers for cost functions.

// Argument i as Lua's integer conversion would read it, with what it cannot
// represent (beyond an int, or not a number at all) pulled to the nearest
// int: the argument is replaced by that value. Absent or non-numeric
// arguments are left alone and give fallback.
double VuScriptClampInt(lua_State* L, int i, double fallback);
// As VuScriptClampInt, but a value beyond an int is refused: an argument
// error ("number out of range").
double VuScriptCheckInt(lua_State* L, int i, double fallback);
// The length of argument i when it is a string or a number (as Lua would
// convert it), else 0.
double VuScriptLength(lua_State* L, int i);

// The rules of each library.
extern VuScriptRule const gVuScriptBaseRules[];
extern size_t const gVuScriptBaseRuleCount;
extern VuScriptRule const gVuScriptCoroutineRules[];
extern size_t const gVuScriptCoroutineRuleCount;
extern VuScriptRule const gVuScriptStringRules[];
extern size_t const gVuScriptStringRuleCount;
extern VuScriptRule const gVuScriptTableRules[];
extern size_t const gVuScriptTableRuleCount;
extern VuScriptRule const gVuScriptMathRules[];
extern size_t const gVuScriptMathRuleCount;
