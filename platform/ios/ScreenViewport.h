#pragma once

class VuViewport;

// The main viewport of a portrait framebuffer of width by height pixels,
// turned to the game's landscape: world x in [-4/3, 4/3] along the long
// side, y in [-crop, crop] across it. Returns the crop (gCropY): 1.0 on a
// 4:3 screen, 0.8889 on a 3:2 one.
float shapeScreenViewport(VuViewport& viewport, int width, int height);
