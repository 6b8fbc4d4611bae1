#pragma once

// The colour format of the desktop backends' drawables: eight bits a
// channel when the driver offers it, so that a headless frame, a window's
// screenshot and a pixel check all see the values that were drawn (the
// device's RGB565 would round them); RGB565 otherwise. Needs a current
// context.
unsigned int drawableColorFormat();
