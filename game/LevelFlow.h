#pragma once

// Starting and restarting what is shown: the current level from its
// settings, and the three scripted sequences.

// Restarts the loaded level: bodies, joints, targets, dudes, huts, water,
// truck, fire, clocks and the level script. The state is the caller's.
void resetLevel();
// The intro movie, the about page and the ending (state STATE_SCRIPTED).
void startMovie();
void startAbout();
void startDone();
