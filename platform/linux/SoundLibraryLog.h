#pragma once

// Keeps OpenAL Soft's and ALSA's own error lines out of the player's
// terminal: without a sound device they print several lines about it, and
// the game says it in one line of its own instead. Call before the first
// OpenAL call. A player who sets ALSOFT_LOGLEVEL has asked for the library's
// log and gets all of it, ALSA's lines included.
void quietSoundLibraries();
