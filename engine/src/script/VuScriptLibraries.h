#pragma once

struct lua_State;

// Opens the part of Lua's standard libraries a script may use: the base
// library without its file and code loaders, and math, string (without
// string.dump) and table. No io, os, package or debug: a script is outside
// input, and these would hand it the player's files and programs. The few
// library calls that could run for ages in C, out of reach of the
// instruction budget (pattern matching, string.rep), refuse work past a
// bound, and xpcall calls its handler where the budget still watches. Call
// it inside a protected call (it allocates).
int VuScriptOpenLibraries(lua_State* L);
