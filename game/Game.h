#pragma once

class Device;
class VuInput;
class VuViewport;

// The game as the platform shell drives it: gameInit once, on the first
// frame, then gameFrame once per displayed frame, both on the main thread.
void gameInit(Device& device, VuInput& input, VuViewport& viewport);
void gameFrame(Device& device);

// One loading step, chosen by gFrame (frames 1 to 19).
void load();

// The developer keys (level save "s", freeze "f", every fire out "w") work
// only when this is set: a developer switch of the program, off in the game.
extern bool gDeveloperKeys;
