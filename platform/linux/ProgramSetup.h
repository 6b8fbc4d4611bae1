#pragma once

#include "base/VuString.h"

class ProgramOptions;

// What both backends do before the shell starts: the sound libraries' own
// log kept out of the terminal, the data folder found and pinned, the worker
// count turned into the processor count that gives it, the developer keys,
// the level to start in checked, and the files the game cannot run without
// checked (see DataCheck). False with a one-line reason when the run cannot
// start.
bool prepareProgram(ProgramOptions const& options, VuString& error);

// The backends' check once their GL context is current: the game's shaders
// build. False with a one-line reason naming the shader.
bool checkProgramShaders(VuString& error);

// Prints the one line of a run that cannot start (or failed) to standard
// error, prefixed with the program's name.
void reportProgramError(char const* line);
