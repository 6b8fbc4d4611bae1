#pragma once

// Writes an 8-bit RGBA PNG, rows top first; false (logged) when the file
// cannot be written.
bool writePng(char const* path, int width, int height, unsigned char const* rgba);
