#pragma once

// The shape of play: how many worlds, how many levels each, and how many
// drops a cleared level can earn. Every count, size and threshold of
// progress, rules and HUD derives from these, so that one more world, level
// or drop is a change of one line here, and of the data that must grow
// with it: the world files under data/worlds, and HudOverlay.cpp's flower
// burst times, one a drop, which a static_assert holds to SCORE_DROPS.

// Worlds: pages of the main menu, folders "data/worlds/1" and on.
constexpr int WORLD_COUNT = 4;
// Levels of a world that score and unlock; a world file may list more
// buttons, which play but keep no score.
constexpr int LEVELS_PER_WORLD = 12;
// Worlds open on a new player's first start; each later one opens when the
// one before it has every drop.
constexpr int WORLDS_OPEN_AT_START = 2;
// A cleared level earns 1 to SCORE_DROPS drops: all of them for at most the
// level's "amountwin" particles used, one for "amountloose" or more.
constexpr int SCORE_DROPS = 5;

// Between "amountwin" and "amountloose" the water used falls into this many
// equal bands, a drop less in each.
constexpr int SCORE_BANDS = SCORE_DROPS - 1;
// A world's score with every level at full drops: it opens the next world,
// and no level's unlock score may ask for more.
constexpr int WORLD_SCORE_MAX = LEVELS_PER_WORLD * SCORE_DROPS;

static_assert(WORLDS_OPEN_AT_START >= 1 && WORLDS_OPEN_AT_START <= WORLD_COUNT,
              "a new player can open a world, and no more than there are");
static_assert(WORLD_SCORE_MAX <= 99, "the world pages draw a world score with two digits");
