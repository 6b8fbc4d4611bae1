#pragma once

// The portrait framebuffer as the window shows it: turned to landscape, the
// portrait's top along the landscape's left edge and its right edge along
// the top. portrait is width x height RGBA in GL's order (bottom row
// first); landscape gets height x width RGBA, top row first, every alpha
// 255 (the screen is opaque).
void turnToLandscape(unsigned char const* portrait, int width, int height, unsigned char* landscape);
