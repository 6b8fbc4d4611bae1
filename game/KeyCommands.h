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
// "p", "d" and escape (256) on the page shown, as its buttons do there: "p"
// pauses play and resumes from the pause page; "d" restarts the level into
// play from play and from the pause, cleared and failed pages; escape goes
// back to the main menu from every page but the menu itself; elsewhere they
// do nothing. When several are pressed in one frame, the first of p, d,
// escape acts.
void keyPageCommands();
// The frame's last keys: the developer's "f" (freeze or thaw the level in
// play with nothing on screen) and "s" (save the level), the page keys, and
// "m" (sound off or on, on every page).
void keyEndOfFrame();

// The master volume as gMute asks: 0 muted, else 1.
void applyMute();

// Writes the current level back to its file: restarts it first, writes a
// temporary file beside it and renames that over the old one, so a failed
// write leaves the old file whole. Only in a level's states (play, pause,
// cleared, failed) with a current level; the result is logged. Returns
// whether the file was replaced.
bool saveCurrentLevel();
