#pragma once

struct lua_State;

// Opens the part of Lua's standard libraries a script may use: base,
// coroutine, math, string and table. No io, os, package or debug: a script
// is outside input, and these would hand it the player's files and
// programs. Every function the libraries open goes behind a guard
// (VuScriptGuard.h) that charges its cost to the entry's budget; what has
// no rule there is removed: the base library's file and code loaders,
// newproxy (whose userdata may carry a __gc handler that Lua runs with
// hooks off), string.dump and the old aliases string.gfind and math.mod.
// print writes into the game's log within the script's log budget. Call it
// inside a protected call (it allocates).
int VuScriptOpenLibraries(lua_State* L);
