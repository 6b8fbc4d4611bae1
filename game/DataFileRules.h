#pragma once

#include "base/VuFileLimits.h"
#include "base/VuString.h"
#include "game/world/LevelFile.h"

class VuFileInputStream;
class VuScript;
class VuXmlParser;

// How the game reads each kind of file it cannot run without, in one place,
// so that the program's start check refuses exactly what the game would
// refuse and for the same reason. Each kind has its bound here and one
// reader, which the game's loader and the check both call; every file is
// opened through the bounded, regular-files-only open of VuFileInputStream.
// A reader that fails gives why: a phrase for after the file's name, as in
// "<path> is <why>" ("missing", "not a file", "empty", "larger than a menu
// file can be: at most 4194304 bytes", "not a world file (a <world>
// element)").
namespace DataFileRules
{
const long long MENU_BYTES = VuFileLimits::TEXT;
const long long WORLD_BYTES = VuFileLimits::TEXT;
const long long LEVEL_BYTES = LEVEL_FILE_LIMIT;
const long long SCRIPT_BYTES = VuFileLimits::TEXT;

// Opens path against maxBytes; kind names the file in the size refusal ("a
// level"). An empty file is refused too: no file of these kinds is empty.
bool open(VuFileInputStream& file, VuString const& path, long long maxBytes, char const* kind, VuString& why);

// The menu file, parsed, with its <game> and the <gui> in it entered.
bool readMenu(VuString const& path, VuXmlParser& parser, VuString& why);

// A world file, parsed, with its <world> entered.
bool readWorld(VuString const& path, VuXmlParser& parser, VuString& why);

// A level file, parsed, with its <level> selected: what the level reader
// plays. Anything else would play as an empty level that never clears.
bool readLevel(VuString const& path, VuXmlParser& parser, VuString& why);

// The relative path given with "." steps, doubled slashes and each ".."
// with the step before it taken out, as written; false when a ".." leads
// above its start.
bool normalName(VuString const& given, VuString& name);

// The name of a level as the game opens it and as the world pages and the
// progress know it ("data/worlds/1/level01.xml"), from the name a world file
// or the command line gives: relative to the folder holding data/, with
// "." steps, doubled slashes and each ".." with the step before it taken
// out (normalName). False for a name that is empty or absolute or that
// leads out of data/ (what is left is not under "data/"). A world file and
// --level are read by this one rule, so the start and the game agree on
// every spelling.
bool levelName(VuString const& given, VuString& name);

// A script's file, opened against a script's bound; as open.
bool openScript(VuFileInputStream& file, VuString const& path, VuString& why);

// The opened script's text loaded and run in script, as the game loads every
// script: its chunk runs before any of the game's functions are registered.
// error is what stopped it, as scriptMessage gives it.
bool runScript(VuScript& script, VuFileInputStream& file, VuString const& name, VuString& error);

// What stopped the script called name, as "name:3: ..." (Lua's message with
// the file's name for the chunk's), or "name: why".
VuString scriptMessage(VuString const& name, VuString const& message);

// why as a note for a line that already says the file could not be loaded:
// " (why)", or "" when the file is simply missing.
VuString refusalNote(VuString const& why);
} // namespace DataFileRules
