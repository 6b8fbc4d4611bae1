#pragma once

struct lua_State;

// How many slots the table at index holds, its array part and its hash part
// together: what one walk over it (next, a traversal, table.maxn) may look
// at, however few keys are left in them. Lua's API tells only the border of
// the array part (#t), which is 0 for a table of string keys and for one
// whose keys were all set to nil; the slots stay until the table grows
// again. They are read from the table's own head, whose layout the state is
// checked against once; a state that does not read back as expected is
// bounded by its memory instead (every slot holds at least a value's 16
// bytes of it), a far higher figure but still a bound.
double VuScriptTableSlots(lua_State* L, int index);
