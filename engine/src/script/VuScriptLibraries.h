#pragma once

struct lua_State;

// Opens the part of Lua's standard libraries a script may use: the base
// library without its file and code loaders, and math, string (without
// string.dump) and table. No io, os, package or debug: a script is outside
// input, and these would hand it the player's files and programs. Call it
// inside a protected call (it allocates).
int VuScriptOpenLibraries(lua_State* L);
