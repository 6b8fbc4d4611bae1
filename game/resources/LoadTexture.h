#pragma once

#include "base/VuString.h"

class VuTexture;

// The pixels of every texture the game holds at once, whoever made it (the
// menus, the HUD, the truck, fire and huts, the level, a script): an image
// that would take the live textures past it is refused as a broken one is,
// with a line naming it, and the default texture stands in. The shipped
// data holds 14.0 million at its most (the menus, HUD and actors, 12.6
// million, with the scenery, materials and hints of world 3's fourth
// level); this is 1.8 times that, some 100 MB of RGBA, where a data folder
// of huge pictures would take gigabytes.
const long long GAME_PICTURE_PIXELS = 24LL * 1024 * 1024;

// Loads an image into the texture, replacing what it held. The name is a full
// path (a getPath result) or "splash" for the built-in picture. In order: a
// ".pvrtc" twin beside the file, the built-in picture, the default
// checkerboard for a missing file, else PNG when the name contains ".png"
// (case-sensitive) and JPEG otherwise. False when the file is missing, is no
// regular file, is larger than an image can be or does not decode; the
// texture then holds the 32 by 32 checkerboard, and one line on the error
// stream names the file and why. A twin the GL cannot use (broken, too
// large, or a GL without PVRTC) is named the same way and the image beside
// it loads instead. With maxPixels above 0 an image of more pixels is
// refused (logged) the same way, before it is decoded; allowance, when
// given, says in that line what the bound is ("pixels allowed" otherwise).
// No image is taken beyond the largest texture, nor beyond what is left of
// GAME_PICTURE_PIXELS.
bool loadTexture(VuTexture& texture, VuString const& name, long maxPixels = 0, char const* allowance = nullptr);
