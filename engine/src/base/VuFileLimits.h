#pragma once

// The most bytes a file of each kind the game reads may hold. Every file is
// opened against one of these, so that no read or allocation is sized by
// the file alone: a broken or hostile file is refused before anything is
// read, with a line naming it.
namespace VuFileLimits
{
const long long MEGABYTE = 1024 * 1024;

// Level, menu and world files and level scripts: ours are a few KB.
const long long TEXT = 4 * MEGABYTE;
// A shader's text: ours are under 2 KB.
const long long SHADER = 1 * MEGABYTE;
// The largest texture the device takes is 4096 by 4096: its PVRTC twin at
// four bits a pixel holds 8 MB.
const int LARGEST_TEXTURE_SIDE = 4096;
const long long TEXTURE_TWIN = (long long)LARGEST_TEXTURE_SIDE * LARGEST_TEXTURE_SIDE / 2;
// A PNG or JPEG image: 4096 by 4096 RGBA pixels unpacked are 64 MB, and no
// image of ours is larger compressed than unpacked.
const long long IMAGE = 64 * MEGABYTE;
// A sound effect, decoded whole into memory: ours are under 100 KB.
const long long SOUND = 16 * MEGABYTE;
// The most PCM bytes a sound effect may decode to: three minutes of 16-bit
// stereo at 44.1 kHz.
const long long SOUND_PCM = 32 * MEGABYTE;
// Music is streamed, so only the decoder's count of bytes left bounds it;
// ours is under 1 MB a world, and 64 MB is over an hour of Vorbis.
const long long MUSIC = 64 * MEGABYTE;
// The progress file: a few hundred bytes.
const long long PROGRESS = 1 * MEGABYTE;
// Anything else opened without a kind.
const long long ANY = 64 * MEGABYTE;
} // namespace VuFileLimits
