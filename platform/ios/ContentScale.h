#pragma once

// Pixels per point of the GL view's layer, 1.0 until the view is set up;
// touch positions are multiplied by it.
extern float gContentScale;

// The view's content scale for a screen whose current mode is modeWidth
// pixels wide: 2.0 for the 640-wide high-resolution phone, 1.0 otherwise.
float contentScaleForScreen(int modeWidth);
