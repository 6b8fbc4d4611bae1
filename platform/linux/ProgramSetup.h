#pragma once

#include "base/VuString.h"

class ProgramOptions;

// What both backends do before the shell starts: the sound libraries' own
// log kept out of the terminal, the data folder found and pinned, the worker
// count turned into the processor count that gives it, the developer keys,
// and the level to start in checked. False with a one-line reason when the
// run cannot start.
bool prepareProgram(ProgramOptions const& options, VuString& error);

// Prints the one line of a run that cannot start (or failed) to standard
// error, prefixed with the program's name.
void reportProgramError(char const* line);
