#pragma once

#include <cstddef>

// Where the game's read-only files are: the folder holding "data/". In
// order: $DRIBBO_ROOT; the installed copy beside the program
// ("<prefix>/share/dribbo" for "<prefix>/bin/dribbo"); the source folder the
// program was built from; then the nearest folder holding data/ above the
// program, then above the working folder. Writes the folder, without a
// trailing "/", and returns true; false when none holds data/.
bool findDataFolder(char* out, size_t size);

// Whether folder/data is a folder.
bool holdsDataFolder(char const* folder);

// Why $DRIBBO_ROOT, when it is set, is passed over by findDataFolder: writes
// the reason ("does not exist", "is not a folder", ...) and returns true.
// False when it is unset, empty or used.
bool dataRootPassedOver(char* why, size_t size);
