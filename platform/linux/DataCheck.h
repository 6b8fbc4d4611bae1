#pragma once

#include "base/VuString.h"

// The data folder is the game's own read-only bundle: a file missing or
// broken there is a broken installation, which the game would otherwise play
// with dead menus, a black screen or invisible water. The program checks it
// before the shell starts. Each check is false with a one-line reason that
// names the file; root is the folder holding data/.

// The files the game cannot run without: the menu file, the four world files
// and every level file they name, the scripts of the intro, the about page
// and the ending, and the shaders. Each is judged by the game's own reader
// and bound for its kind (DataFileRules): a regular file, not empty, within
// its kind's size, and read as the game reads it (a menu, world or "level"
// document; a script that loads), so that what passes here the game loads.
bool checkDataFiles(VuString const& root, VuString& error);

// Every shader of the game compiles and links on the current GL context.
bool checkDataShaders(VuString const& root, VuString& error);

// The shaders checked, data-relative ("data/shaders/2d.glsl"); null ends
// the list.
extern char const* const DATA_SHADERS[];
