#pragma once

class Device;
class VuInput;
class VuViewport;

// The game as the shell drives it: init on the first frame drawn, frame on
// every frame, stop when the application terminates (the worker threads end
// before the process does). Tests hand the shell a recording stand-in.
struct GameHooks
{
    void (*init)(Device& device, VuInput& input, VuViewport& viewport);
    void (*frame)(Device& device);
    void (*stop)();
    // After each frame is presented, its drawing finished; none for the game
    // itself, the program's trace takes the frame's time here.
    void (*presented)() = nullptr;

    // gameInit, gameFrame, and the stop of the worker threads and the audio.
    static GameHooks game();
};
