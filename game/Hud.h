#pragma once

#include "base/VuString.h"
#include "base/VuVec2.h"
#include "game/GuiBox.h"

class VuRenderer;

// The menus, the world pages and the overlay drawn over a level: one object,
// gHud, built by gameInit, filled by init during loading, updated once a
// frame before the scene and drawn after it.
class Hud
{
public:
    Hud();
    ~Hud();

    // Loads every box, texture and sound, the menu file and the four world
    // files, and makes the menu water. Called once, at loading step 14.
    void init();
    // Fills world page index from folder + "/world.xml" (folder data-relative).
    void loadWorld(VuString const& folder, int index);
    // Loads and starts the level of region level on page world.
    void loadLevel(int world, int level);

    // Turns last frame's recorded menu commands into state changes.
    void update();
    // Draws the overlay, the menus and the pages; records new commands.
    void render(VuRenderer* renderer);

    // Flower particles, also used by scripts.
    void emitFlower(VuVec2 const& pos, VuVec2 const& vel);
    void renderFlowers(VuRenderer* renderer);
    void clearFlowers();

    VuVec2 gaugePos;   // centre of the spray button, set by every render
    GuiBox mainBox;    // the main menu; its alpha is the menu's visibility
    int lastScore;     // drops of the last registered clear, 0 before any
};

extern VuVec2 gScorePos;
extern int gLevelsInWorld[4];
