#pragma once

#include "base/VuString.h"

class VuTexture;

// Loads an image into the texture, replacing what it held. The name is a full
// path (a getPath result) or "splash" for the built-in picture. In order: a
// ".pvrtc" twin beside the file, the built-in picture, the default
// checkerboard for a missing file, else PNG when the name contains ".png"
// (case-sensitive) and JPEG otherwise. False when the file is missing or does
// not decode; the texture then holds the 32 by 32 checkerboard. With
// maxPixels above 0 an image of more pixels is refused (logged) the same
// way, before it is decoded.
bool loadTexture(VuTexture& texture, VuString const& name, long maxPixels = 0);
