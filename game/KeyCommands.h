#pragma once

// The frame driver's keyboard commands, each read from gInput at its own
// point of the frame. A platform without a keyboard never fills gInput, so
// none of them acts there.

// "w": every fire out (with the developer switch only).
void keyFiresOut();
// Arrow keys 263 (left) or 265 (up) held: the boom's target height up; 264
// (down) held: down; either way no farther than a drag of the boom reaches,
// nor past the nozzle while the boom stands at its stop that way.
void keyBoomHeight();
// "k": camera shake; "z": camera zoom.
void keyCameraEffects();
// "p" pause page open or closed, "d" restart, escape (256) menu, "m" mute;
// with the developer switch only, "f" freezes or thaws the level in play
// with nothing on screen and "s" saves the level.
void keyEndOfFrame();

// The master volume as gMute asks: 0 muted, else 1.
void applyMute();

// Writes the current level back to its file: restarts it first, writes a
// temporary file beside it and renames that over the old one, so a failed
// write leaves the old file whole. Only in a level's states (play, pause,
// cleared, failed) with a current level; the result is logged. Returns
// whether the file was replaced.
bool saveCurrentLevel();
