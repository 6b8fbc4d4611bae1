"""The materials of a level's bodies and the impact sounds of their contacts,
each said once: the level writer (tools/levels/level.py) takes a material's
physics and texture from here, gen_body_data.py draws the textures and
synthesises the sounds from here, and writes for the game the header of the
impact sound sets (game/world/ContactSoundSets.h) that ContactSounds loads
and chooses from.

A material's sound follows from its name: the game plays, for two touching
bodies, the impact set of the last set below whose word either material's
name contains, without regard to case; no word, the first set.
"""

import collections

# A level's material: the repeating texture (TEXTURE_FOLDER/<texture>.jpg,
# drawn by gen_body_data), density (kg per square metre), friction and
# restitution.
Material = collections.namedtuple("Material", "texture density friction restitution")

TEXTURE_FOLDER = "data/gfx/materials"

# Bodies find their material by its exact name. gen_body_data draws the
# textures from one random stream in this order: add new ones at the end.
MATERIALS = {
    "wood": Material("wood", 0.6, 0.5, 0.1),
    "Stone": Material("stone", 2.4, 0.8, 0.05),
    "ice": Material("ice", 0.9, 0.02, 0.05),
    "steel": Material("steel", 4.0, 0.3, 0.2),
    "grass": Material("grass", 1.0, 0.7, 0.0),
    "mud": Material("mud", 1.0, 0.9, 0.0),
}

# What the burning rocks that level scripts throw are made of (the game's
# Rock::MATERIAL): a level that throws them lists it.
ROCK_MATERIAL = "Stone"


def texture_path(material):
    """The data-relative path of a material's texture, as a level names it."""
    return "%s/%s.jpg" % (TEXTURE_FOLDER, MATERIALS[material].texture)


# An impact sound set: its files data/snd/hit-<file>-<n>.ogg for n below
# SOUNDS_PER_SET, the word of a material's name that picks it (None: the
# set no word picks), and the knock synthesised for it: seconds, resonances
# (Hz, amplitude, decay s), noise cutoff (Hz), noise amount, noise decay (s).
ImpactSet = collections.namedtuple("ImpactSet", "file word seconds modes noise_cutoff noise_amount noise_decay")

SOUNDS_PER_SET = 3

# In the game's order: a set's number is its place here, and of two words in
# the names the later set's wins. gen_body_data synthesises the sounds in
# this order from one random stream: add new sets at the end.
IMPACT_SETS = [
    ImpactSet("generic", None, 0.35, [(180.0, 1.0, 0.06), (420.0, 0.5, 0.04)], 1500.0, 0.6, 0.03),
    ImpactSet("stone", "stone", 0.4, [(140.0, 0.8, 0.05), (310.0, 0.5, 0.03)], 2500.0, 1.0, 0.05),
    ImpactSet("wood", "wood", 0.35, [(260.0, 1.0, 0.05), (610.0, 0.6, 0.03), (1130.0, 0.3, 0.02)], 1800.0, 0.4,
              0.02),
    ImpactSet("ice", "ice", 0.6, [(1250.0, 0.8, 0.15), (2380.0, 0.5, 0.1), (3710.0, 0.3, 0.07)], 5000.0, 0.5, 0.02),
    # Steel's set was recorded under the name "cloud".
    ImpactSet("cloud", "steel", 0.8, [(520.0, 1.0, 0.3), (1390.0, 0.6, 0.22), (2710.0, 0.4, 0.15)], 3500.0, 0.3,
              0.02),
]


def contact_sound_sets_header():
    """The text of game/world/ContactSoundSets.h: the sets as an X-macro list
    in their order, and how many sounds a set has."""
    lines = [
        "#pragma once",
        "",
        "// Written by tools/gen_body_data.py from IMPACT_SETS in tools/materials.py:",
        "// change that and run it (tools/regenerate_data.py tells when this copy",
        "// differs).",
        "",
        "// The sound files of each impact set: data/snd/hit-<file>-<n>.ogg.",
        "constexpr int CONTACT_SOUNDS_PER_SET = %d;" % SOUNDS_PER_SET,
        "",
        "// The impact sets in their order, SET(ID, file, word): the set's name in",
        "// the code, its file name, and the word of a material's name that picks",
        "// it (nullptr: what no word picks). The later set's word wins.",
    ]
    rows = ["#define CONTACT_SOUND_SETS(SET)"]
    for s in IMPACT_SETS:
        word = "nullptr" if s.word is None else '"%s"' % s.word
        rows.append('    SET(%s, "%s", %s)' % (s.file.upper(), s.file, word))
    width = max(len(row) for row in rows) + 1
    lines += [row.ljust(width) + "\\" for row in rows[:-1]] + rows[-1:]
    return "\n".join(lines) + "\n"
