#!/usr/bin/python3
"""World 1, the meadow: twelve levels that teach the game. Spraying and
aiming first, then water running down slopes and gathering in basins, then
fire that creeps along burnable wood and huts that must not burn down.

    cd tools && /usr/bin/python3 -m levels.world1

writes data/worlds/1/level01.xml ... level12.xml and the hint scripts of
the first three levels (levels/world1_hints.py). The truck stands on the
ground at the left edge (x = -1.1), so every level keeps its land there
between y = 0 and y = -1 and the play to the right of x = -0.85.
"""

import os

from levels import Level, world1_hints

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FLOOR = -0.7          # the meadow's ground line under the truck
LEFT, RIGHT = -1.5, 1.5


def meadow(**settings):
    return Level(1, **settings)


def flat(level, y=FLOOR):
    return level.ground([(LEFT, y), (RIGHT, y)])


def level01():
    """One fire on a stone block where the stream comes down at the
    cannon's starting aim: holding the spray button is all it takes."""
    lv = meadow(amountwin=900, amountloose=1800, script="data/worlds/1/level01.lua")
    flat(lv)
    lv.box(0.55, FLOOR, 1.05, -0.22, material="Stone", name="block")
    lv.target(0.87, -0.2)
    lv.dude(0.3, FLOOR + 0.1)
    return lv


def level02():
    """A fire on a crate in front of the truck, below the stream at the
    starting aim: drag to aim lower."""
    lv = meadow(amountwin=850, amountloose=1700, script="data/worlds/1/level02.lua")
    flat(lv)
    lv.box(0.05, FLOOR, 0.55, FLOOR + 0.2, material="Stone", name="crate")
    lv.target(0.3, FLOOR + 0.22)
    lv.dude(1.0, FLOOR + 0.1)
    return lv


def level03():
    """Two fires, one near and one far on a ledge: aim twice."""
    lv = meadow(amountwin=900, amountloose=2500, script="data/worlds/1/level03.lua")
    lv.ground([(LEFT, FLOOR), (0.55, FLOOR), (0.75, -0.25), (RIGHT, -0.25)])
    lv.box(-0.35, FLOOR, -0.15, FLOOR + 0.12, material="Stone")
    # a kerb at the ledge's end keeps the water on the far fire
    lv.box(1.17, -0.25, 1.23, -0.17, material="Stone")
    lv.target(-0.25, FLOOR + 0.14)
    lv.target(1.05, -0.23)
    lv.dude(0.85, -0.15)
    return lv


def level04():
    """A roof hides the fire at the foot of a slope: pour the water on the
    slope and let it run down."""
    lv = meadow(amountwin=660, amountloose=2000)
    # steep first, then gentle: a falling drop cannot follow that bend under
    # the roof, but water running down the slope does
    lv.ground([(LEFT, FLOOR), (-0.6, FLOOR), (-0.45, -0.15), (-0.2, -0.15), (0.3, -0.48),
               (0.75, -0.62), (RIGHT, -0.62)])
    lv.plank(0.25, -0.33, 1.25, -0.33, 0.05, material="Stone", name="roof")
    lv.box(1.17, -0.62, 1.25, -0.355, material="Stone")
    lv.target(0.95, -0.6)
    lv.dude(0.0, -0.1)
    return lv


def level05():
    """A fire in a deep basin: fill it with water."""
    lv = meadow(amountwin=860, amountloose=2200)
    flat(lv)
    lv.basin(0.5, FLOOR + 0.04, 0.5, 0.35, material="Stone", name="basin")
    lv.target(0.5, FLOOR + 0.06)
    lv.target(0.35, FLOOR + 0.06)
    lv.dude(1.1, FLOOR + 0.1)
    return lv


def level06():
    """Burnable wood: a wooden fence burns in two places and the fire
    creeps along its rail toward the hut at the far end: put out the near
    fire and the far one, the far one first."""
    lv = meadow(amountwin=800, amountloose=2100)
    flat(lv)
    for x in (-0.2, 0.3, 0.8):
        lv.box(x - 0.03, FLOOR, x + 0.03, FLOOR + 0.25, material="wood", burnable=1)
    lv.box(-0.3, FLOOR + 0.18, 0.98, FLOOR + 0.23, material="wood", burnable=1, name="rail")
    lv.target(0.05, FLOOR + 0.25)
    lv.target(0.55, FLOOR + 0.25)
    lv.hut(1.08, FLOOR)
    lv.dude(1.3, FLOOR + 0.1)
    return lv


def level07():
    """A hut between two wood piles that burn on both sides of it: two
    fires creeping toward one hut."""
    lv = meadow(amountwin=850, amountloose=2300)
    flat(lv)
    lv.hut(0.62, FLOOR)
    lv.plank(0.05, FLOOR + 0.02, 0.54, FLOOR + 0.02, 0.04, material="wood", burnable=1, name="logs")
    lv.box(0.1, FLOOR + 0.04, 0.25, FLOOR + 0.12, material="wood", burnable=1)
    lv.plank(0.7, FLOOR + 0.02, 1.25, FLOOR + 0.02, 0.04, material="wood", burnable=1, name="far logs")
    lv.box(1.05, FLOOR + 0.04, 1.2, FLOOR + 0.12, material="wood", burnable=1)
    # a wall at the far end turns water flying over back onto the far pile
    lv.box(1.26, FLOOR, 1.3, FLOOR + 0.45, material="Stone", name="wall")
    lv.target(0.15, FLOOR + 0.14)
    lv.target(1.15, FLOOR + 0.14)
    lv.dude(-0.4, FLOOR + 0.1)
    return lv


def level08():
    """Two huts on two hills, a burning stack of wood between them and a
    burning wood pile behind the far hut: two aims, the far one first."""
    lv = meadow(amountwin=900, amountloose=2400)
    lv.ground([(LEFT, FLOOR), (-0.4, FLOOR), (-0.1, -0.45), (0.15, -0.45), (0.45, -0.65),
               (0.7, -0.65), (1.0, -0.4), (RIGHT, -0.4)])
    lv.hut(0.02, -0.45)
    lv.hut(1.08, -0.4)
    lv.box(0.5, -0.65, 0.66, -0.5, material="wood", burnable=1, name="stack")
    lv.plank(0.16, -0.47, 0.5, -0.62, 0.03, material="wood", burnable=1)
    lv.plank(0.66, -0.62, 1.02, -0.42, 0.03, material="wood", burnable=1)
    # a flat log from the near plank's end to the hut's wall
    lv.box(0.08, -0.45, 0.17, -0.42, material="wood", burnable=1)
    lv.target(0.58, -0.48)
    # a wood pile on the far hill, just behind the hut
    lv.box(1.19, -0.4, 1.27, -0.3, material="wood", burnable=1, name="pile")
    lv.target(1.23, -0.28)
    lv.dude(-0.3, -0.6)
    return lv


def level09():
    """Over the hill: the fire burns in a hollow behind a high mound, so
    the water must go up in an arc; a second fire waits on the far ledge."""
    lv = meadow(amountwin=1530, amountloose=3400)
    lv.ground([(LEFT, FLOOR), (-0.5, FLOOR), (-0.1, 0.05), (0.2, 0.05), (0.55, -0.6),
               (1.0, -0.6), (1.15, -0.3), (RIGHT, -0.3)])
    lv.box(0.7, -0.6, 0.86, -0.5, material="wood", burnable=1)
    lv.target(0.78, -0.48)
    lv.target(0.62, -0.58)
    # and on the far ledge a burning crate, out of the hollow's reach, with
    # a wall behind it that turns water flying over back onto it
    lv.box(1.16, -0.3, 1.25, -0.2, material="wood", burnable=1, name="crate")
    lv.target(1.205, -0.18)
    lv.box(1.26, -0.3, 1.3, 0.0, material="Stone", name="wall")
    lv.dude(0.9, -0.5)
    return lv


def level10():
    """A staircase of ledges going down to the right, a fire on each: pour
    on the top step and let the water cascade; first put out the log
    that creeps toward the hut up there."""
    lv = meadow(amountwin=1670, amountloose=3600)
    lv.ground([(LEFT, FLOOR), (-0.7, FLOOR), (-0.6, 0.1), (-0.1, 0.1), (-0.1, -0.15),
               (0.35, -0.15), (0.35, -0.4), (0.8, -0.4), (0.8, -0.65), (RIGHT, -0.65)])
    # a kerb on the lip of every step holds a pool that spills on down
    for x, y in ((-0.16, 0.1), (0.29, -0.15), (0.74, -0.4), (1.24, -0.65)):
        lv.box(x, y, x + 0.06, y + 0.06, material="Stone")
    lv.target(0.12, -0.13)
    lv.target(0.57, -0.38)
    lv.target(1.02, -0.63)
    # up on the top step a burning log creeps toward a hut
    lv.hut(-0.5, 0.1)
    lv.plank(-0.4, 0.12, -0.22, 0.12, 0.04, material="wood", burnable=1, name="log")
    lv.target(-0.27, 0.15)
    lv.dude(1.3, -0.55)
    return lv


def level11():
    """The fire is under a roof with a hole: water poured on the roof runs
    to the hole and drips onto the burning logs below."""
    lv = meadow(amountwin=900, amountloose=2000)
    flat(lv)
    lv.plank(0.0, -0.15, 0.52, -0.3, 0.05, material="Stone", name="roof left")
    lv.plank(0.62, -0.3, 1.28, -0.09, 0.05, material="Stone", name="roof right")
    lv.box(-0.02, FLOOR, 0.05, -0.15, material="Stone")
    lv.box(0.4, FLOOR, 1.04, FLOOR + 0.06, material="wood", burnable=1, name="logs")
    lv.target(0.57, FLOOR + 0.08)
    lv.hut(1.1, FLOOR)
    lv.dude(-0.5, FLOOR + 0.1)
    return lv


def level12():
    """The meadow's finale: a slope into a basin, burnable planks and two
    huts, with four fires: one behind the far hut wants its own aim."""
    lv = meadow(amountwin=1860, amountloose=4000)
    lv.ground([(LEFT, FLOOR), (-0.65, FLOOR), (-0.45, -0.2), (-0.2, -0.2), (0.3, -0.55),
               (RIGHT, -0.55)])
    lv.basin(0.6, -0.51, 0.4, 0.2, material="Stone")
    lv.target(0.6, -0.49)
    lv.hut(-0.32, -0.2)
    lv.hut(1.08, -0.55)
    lv.plank(0.85, -0.53, 0.99, -0.53, 0.04, material="wood", burnable=1, name="planks")
    lv.target(0.9, -0.5)
    lv.box(-0.05, -0.35, 0.08, -0.25, material="wood", burnable=1, dynamic=1, name="crate")
    lv.target(0.0, -0.23)
    # a wood pile burning on a rock behind the far hut, out of the flood's way
    lv.box(1.17, -0.55, 1.26, -0.35, material="Stone", name="rock")
    lv.box(1.18, -0.35, 1.25, -0.27, material="wood", burnable=1, name="pile")
    lv.target(1.215, -0.25)
    # a wall behind it sends the water that flies over back onto the pile
    lv.box(1.26, -0.55, 1.3, -0.1, material="Stone", name="wall")
    lv.dude(0.95, -0.45)
    lv.dude(-0.8, -0.6)
    return lv


LEVELS = [level01, level02, level03, level04, level05, level06, level07, level08, level09,
          level10, level11, level12]


def main():
    for number, make in enumerate(LEVELS, 1):
        make().write(os.path.join(ROOT, "data", "worlds", "1", "level%02d.xml" % number))
    world1_hints.write(level03().targets)


if __name__ == "__main__":
    main()
