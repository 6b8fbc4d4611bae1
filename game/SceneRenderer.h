#pragma once

class VuRenderer;
class VuViewport;

// The HUD and the level script draw parts of every frame and the HUD's main
// menu box decides whether the level shows at all. They are reached through
// these hooks, which their owners fill in when they start; an empty hook
// draws nothing and a missing menu alpha counts as a hidden menu (0).
struct SceneHooks
{
    float (*mainMenuAlpha)();                  // alpha of the main menu box
    void (*scriptDrawFirst)(VuRenderer* r);    // the script's draw-below entry
    void (*scriptDraw)(VuRenderer* r);         // the script's main draw entry
    void (*scriptDrawOnTop)(VuRenderer* r);    // the script's draw-on-top entry
    void (*hudRender)(VuRenderer* r);          // the HUD, outside the camera effects
};

extern SceneHooks gSceneHooks;

// Applies this frame's zoom and shake to the viewport's modelview and runs
// their timers down by one frame (0.016 s). renderScene calls it inside its
// push of gViewport.
void applyCameraEffects(VuViewport& viewport);

// How strongly the huts, bodies and handles show through the water over them.
constexpr float PLAY_THROUGH_WATER_ALPHA = 0.6f;

// Draws one frame of the game world back to front with the camera effects,
// collects the fluid mesh, then draws the HUD on top. Main thread only.
void renderScene();
