#pragma once

// The built-in "splash" image: a baseline JPEG compiled into the program from
// data/gfx/splash.jpg, so that one picture is there without the data folder.
extern const unsigned char gSplashJpeg[];
extern const unsigned long gSplashJpegSize;
