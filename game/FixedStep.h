#pragma once

// The game is frame-locked: every displayed frame advances it by one fixed
// step of this much game time, whatever the real time between frames, so a
// slow machine plays in slow motion. Clocks, lives and timers count down or
// up by it; particle velocities are in world units per step.
const float FIXED_STEP = 0.016f;
