#pragma once

// Written by tools/gen_body_data.py from IMPACT_SETS in tools/materials.py:
// change that and run it (tools/regenerate_data.py tells when this copy
// differs).

// The sound files of each impact set: data/snd/hit-<file>-<n>.ogg.
constexpr int CONTACT_SOUNDS_PER_SET = 3;

// The impact sets in their order, SET(ID, file, word): the set's name in
// the code, its file name, and the word of a material's name that picks
// it (nullptr: what no word picks). The later set's word wins.
#define CONTACT_SOUND_SETS(SET)      \
    SET(GENERIC, "generic", nullptr) \
    SET(STONE, "stone", "stone")     \
    SET(WOOD, "wood", "wood")        \
    SET(ICE, "ice", "ice")           \
    SET(CLOUD, "cloud", "steel")
