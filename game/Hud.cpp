// Placeholder until the HUD lands: draws nothing, reacts to nothing.
#include "game/Hud.h"

VuVec2 gScorePos(-0.65f, -0.7f);
int gLevelsInWorld[4] = { 0, 0, 0, 0 };

Hud::Hud() : gaugePos(0.0f, 0.0f), lastScore(0) {}
Hud::~Hud() {}
void Hud::init() {}
void Hud::loadWorld(VuString const&, int) {}
void Hud::loadLevel(int, int) {}
void Hud::update() {}
void Hud::render(VuRenderer*) {}
void Hud::emitFlower(VuVec2 const&, VuVec2 const&) {}
void Hud::renderFlowers(VuRenderer*) {}
void Hud::clearFlowers() {}
