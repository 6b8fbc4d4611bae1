// Placeholder until the game loop lands.
#include "game/Game.h"

bool gDeveloperKeys = false;

void gameInit(Device&, VuInput&, VuViewport&) {}
void gameFrame(Device&) {}
void load() {}
