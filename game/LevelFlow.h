#pragma once

#include "base/VuString.h"

class VuXmlParser;

// Starting and restarting what is shown: a level from its file, the current
// level from its settings, and the three scripted sequences.

// Reads the level file of that name (data-relative, as DataFileRules::levelName
// gives it) into level with the level reader the start check calls
// (DataFileRules::readLevel). A file it refuses is said in one line on the
// error stream, naming it and why; false then, and nothing has changed.
bool openLevel(VuString const& file, VuXmlParser& level);
// Plays the level openLevel read: it becomes the current level, is loaded
// and reset, and plays (STATE_PLAY) to its world's music.
void playLevel(VuString const& file, VuXmlParser& level);

// Restarts the loaded level: bodies, joints, targets, dudes, huts, water,
// truck, fire, clocks and the level script. The state is the caller's.
void resetLevel();
// The intro movie, the about page and the ending (state STATE_SCRIPTED).
void startMovie();
void startAbout();
void startDone();
