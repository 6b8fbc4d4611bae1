// Placeholder until the level flow lands.
#include "game/LevelFlow.h"

void resetLevel() {}
void startMovie() {}
void startAbout() {}
void startDone() {}
