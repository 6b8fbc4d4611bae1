#!/usr/bin/python3
"""World 1, the meadow: twelve levels that teach the game. Spraying and
aiming first, then water running down slopes and gathering in basins, then
fire that creeps along burnable wood and huts that must not burn down.

    cd tools && /usr/bin/python3 -m levels.world1

writes data/worlds/1/level01.xml ... level12.xml, the hint scripts of the
first three levels (levels/world1_hints.py) and the recorded solutions
tests/game/solutions/1/levelNN.txt of the levels that give one here (the
others keep the run played by hand). The truck stands on the ground at the
left edge (x = -1.1), so every level keeps its land there between y = 0
and y = -1 and the play to the right of x = -0.85.

A new player plays these levels first, most likely with a mouse: aim with a
drag, then hold the spray button, one at a time. So their fires burn where
the stream can be aimed at them, the fire creeps only over wood the stream
can reach, it grows back slowly where a burst of water has weakened it, and
each level's water leaves room for misses.
"""

import math
import os

from levels import Level, world1_hints

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FLOOR = -0.7          # the meadow's ground line under the truck
LEFT, RIGHT = -1.5, 1.5

# Where the nozzle rests once the truck has driven in (the boom at its
# starting height), the aim it starts with (radians), the spray button and
# how far from the nozzle an aim drag presses.
NOZZLE = (-1.0831, 0.5)
START_AIM = -0.1
BUTTON = (1.1533, -0.82)
ARM = 0.9
# The stream's fall, y = x tan(a) - k x^2 (1 + tan(a)^2) with k = DROP[0] +
# DROP[1] x over the distance x from the nozzle (as measured for world 3).
DROP = (0.03, 0.056)


class Run:
    """A recorded solution as a player with a mouse makes it: one finger
    that drags to aim and then holds the spray button."""

    def __init__(self, start=100):
        self.frame = start
        self.angle = START_AIM
        self.lines = []

    def _touch(self, action, x, y):
        self.lines.append("%d %s 0 %.4f %.4f" % (self.frame, action, x, y))

    def aim(self, angle):
        """Turn the nozzle to the angle (radians) with a drag round it, at
        most a degree and a half a frame."""
        nx, ny = NOZZLE
        a0 = self.angle
        steps = max(2, int(math.ceil(abs(math.degrees(angle - a0)) / 1.5)))
        self._touch("down", nx + ARM * math.cos(a0), ny + ARM * math.sin(a0))
        self.frame += 1
        for i in range(1, steps + 1):
            a = a0 + (angle - a0) * i / steps
            self.frame += 1
            self._touch("move", nx + ARM * math.cos(a), ny + ARM * math.sin(a))
        self.frame += 11
        self._touch("up", nx + ARM * math.cos(angle), ny + ARM * math.sin(angle))
        self.frame += 4
        self.angle = angle
        return self

    @staticmethod
    def angle_to(x, y, lob=False):
        """The aim whose stream passes through (x, y): the flat shot, or the
        high one with lob."""
        dx, dy = x - NOZZLE[0], y - (NOZZLE[1] - 0.01)
        a = (DROP[0] + DROP[1] * dx) * dx * dx
        disc = dx * dx - 4 * a * (dy + a)
        if disc < 0:
            raise ValueError("the stream cannot reach %.2f %.2f" % (x, y))
        return math.atan((dx + (1 if lob else -1) * math.sqrt(disc)) / (2 * a))

    def aim_at(self, x, y, lob=False):
        return self.aim(self.angle_to(x, y, lob))

    def spray(self, frames):
        self._touch("down", *BUTTON)
        self.frame += frames
        self._touch("up", *BUTTON)
        self.frame += 2
        return self

    def wait(self, frames):
        self.frame += frames
        return self

    def text(self, title):
        return "# %s\n" % title + "\n".join(self.lines) + "\n"


def meadow(**settings):
    """A level of the meadow. Its fires grow back at half the usual speed,
    so that a short burst of water, let go to look or to aim again, still
    leaves them weaker."""
    settings.setdefault("firegrow", 0.5)
    return Level(1, **settings)


def flat(level, y=FLOOR):
    return level.ground([(LEFT, y), (RIGHT, y)])


def height_at(profile, x):
    """The land's height at x, from its top line."""
    for (x0, y0), (x1, y1) in zip(profile, profile[1:]):
        if x0 <= x <= x1:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0) if x1 > x0 else max(y0, y1)
    raise ValueError("no land at %.2f" % x)


def lying(level, profile, x0, x1, thickness=0.03, taper=0.04, **settings):
    """Boards that lie on the land from x0 to x1, following its line, their
    ends thinning to nothing: no face of them turns away from the sky."""
    xs = [x0] + [x for x, _ in profile if x0 + taper < x < x1 - taper] + [x1]
    bottom = [(x, height_at(profile, x)) for x in xs]
    top = [(x, height_at(profile, x) + thickness) for x in [x0 + taper] + xs[1:-1] + [x1 - taper]]
    return level.body(bottom + top[::-1], **settings)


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
    """Burnable wood: the wooden rail on a stone wall burns in two places and
    the fire creeps along it toward the hut: put out both fires."""
    lv = meadow(firespeed=0.75, amountwin=800, amountloose=2400)
    flat(lv)
    # the rail lies on the wall between two pillars, so the fire has only
    # its top to creep along, all of it in the stream's reach
    lv.box(-0.36, FLOOR, -0.3, FLOOR + 0.27, material="Stone", name="pillar")
    lv.box(-0.3, FLOOR, 0.98, FLOOR + 0.18, material="Stone", name="wall")
    lv.box(-0.3, FLOOR + 0.18, 0.98, FLOOR + 0.23, material="wood", burnable=1, name="rail")
    lv.box(0.98, FLOOR, 1.04, FLOOR + 0.27, material="Stone", name="far pillar")
    lv.target(0.05, FLOOR + 0.25)
    lv.target(0.55, FLOOR + 0.25)
    lv.hut(1.16, FLOOR)
    lv.dude(1.3, FLOOR + 0.1)
    # the near fire first, as a new player goes
    run = Run().aim_at(0.05, FLOOR + 0.23).spray(110).aim_at(0.55, FLOOR + 0.23).spray(110)
    return lv, run


def level07():
    """A hut between two wood piles that burn on both sides of it: two
    fires creeping toward one hut."""
    lv = meadow(firespeed=0.75, amountwin=850, amountloose=2500)
    flat(lv)
    lv.hut(0.62, FLOOR)
    # each pile runs down to the hut in a gentle slope that falling water
    # meets, and has no face turned away from the truck: the far one
    # stands against a wall that turns water flying over back onto it
    lv.body([(0.05, FLOOR), (0.56, FLOOR), (0.22, FLOOR + 0.1), (0.1, FLOOR + 0.1)], material="wood",
            burnable=1, name="logs")
    lv.body([(0.68, FLOOR), (1.26, FLOOR), (1.26, FLOOR + 0.1), (1.1, FLOOR + 0.1)], material="wood",
            burnable=1, name="far logs")
    lv.box(1.26, FLOOR, 1.3, FLOOR + 0.45, material="Stone", name="wall")
    lv.target(0.15, FLOOR + 0.12)
    lv.target(1.18, FLOOR + 0.12)
    lv.dude(-0.4, FLOOR + 0.1)
    run = Run().aim_at(0.15, FLOOR + 0.1).spray(110).aim_at(1.18, FLOOR + 0.1).spray(120)
    return lv, run


def level08():
    """Two huts on two hills, a burning stack of wood in the valley between
    them on boards that run up to both huts, and a burning wood pile behind
    the far hut: two aims."""
    lv = meadow(firespeed=0.75, amountwin=900, amountloose=2600)
    land = [(LEFT, FLOOR), (-0.4, FLOOR), (-0.1, -0.45), (0.15, -0.45), (0.45, -0.65), (0.7, -0.65),
            (1.0, -0.4), (RIGHT, -0.4)]
    lv.ground(land)
    lv.hut(0.02, -0.45)
    lv.hut(1.08, -0.4)
    lying(lv, land, 0.08, 1.0, material="wood", burnable=1, name="boards")
    # a low stack whose far side slopes gently, so that falling water meets it
    lv.body([(0.47, -0.62), (0.74, -0.62), (0.62, -0.55), (0.54, -0.55)], material="wood", burnable=1,
            name="stack")
    lv.target(0.58, -0.53)
    # a wood pile on the far hill just behind the hut, against a wall that
    # turns water flying over back onto it
    lv.box(1.19, -0.4, 1.27, -0.3, material="wood", burnable=1, name="pile")
    lv.box(1.27, -0.4, 1.31, -0.05, material="Stone", name="wall")
    lv.target(1.23, -0.28)
    lv.dude(-0.3, -0.6)
    run = Run().aim_at(0.58, -0.55).spray(110).aim_at(1.23, -0.3).spray(120)
    return lv, run


def level09():
    """Over the hill: the fire burns in a hollow behind a high mound, so
    the water must go up in an arc; a second fire waits on the far ledge.
    The water that pours into the hollow drowns the fire there, but only
    drops flying over the hill meet the sides of its wood: the fire stays
    where it starts."""
    lv = meadow(firespeed=0.5, amountwin=1530, amountloose=3400)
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
    on the top step and let the water cascade, or aim at each step; first
    put out the log that creeps toward the hut up there."""
    lv = meadow(firespeed=0.75, amountwin=1500, amountloose=3600)
    # low steps, so that every fire burns in front of the hills and the
    # stream falls onto the back of each step past the one above
    lv.ground([(LEFT, FLOOR), (-0.7, FLOOR), (-0.6, -0.25), (-0.1, -0.25), (-0.1, -0.38),
               (0.3, -0.38), (0.3, -0.51), (0.72, -0.51), (0.72, -0.65), (RIGHT, -0.65)])
    # a kerb on the lip of every step holds a pool that spills on down
    for x, y in ((-0.15, -0.25), (0.25, -0.38), (0.67, -0.51), (1.24, -0.65)):
        lv.box(x, y, x + 0.05, y + 0.05, material="Stone")
    lv.target(0.18, -0.36)
    lv.target(0.58, -0.49)
    lv.target(1.02, -0.63)
    # up on the top step a burning log creeps toward a hut
    lv.hut(-0.5, -0.25)
    lv.plank(-0.4, -0.23, -0.22, -0.23, 0.04, material="wood", burnable=1, name="log")
    lv.target(-0.27, -0.2)
    lv.dude(1.3, -0.55)
    run = (Run().aim_at(-0.27, -0.21).spray(100).aim_at(0.18, -0.37).spray(100)
           .aim_at(0.58, -0.5).spray(100).aim_at(1.02, -0.64).spray(100))
    return lv, run


def level11():
    """The fire is under a roof with a hole: water poured on the roof runs
    to the hole and drips onto the burning logs below. Only the drips reach
    under the roof, so the fire stays where it starts."""
    lv = meadow(firespeed=0.5, amountwin=900, amountloose=2000)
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
    """The meadow's finale: a slope into a basin, burnable boards and two
    huts, with four fires: one behind the far hut wants its own aim."""
    lv = meadow(firespeed=0.75, amountwin=1800, amountloose=4200)
    land = [(LEFT, FLOOR), (-0.65, FLOOR), (-0.45, -0.3), (-0.2, -0.3), (0.3, -0.55), (RIGHT, -0.55)]
    lv.ground(land)
    # a shallow basin, so that the stream falls past its far wall onto the
    # boards beyond
    lv.basin(0.52, -0.51, 0.4, 0.1, material="Stone")
    lv.target(0.52, -0.49)
    lv.hut(-0.32, -0.3)
    lv.hut(1.08, -0.55)
    # the boards' fire threatens the far hut once it has crept to their end
    lying(lv, land, 0.88, 1.0, material="wood", name="boards", burnable=1)
    lv.target(0.93, -0.51)
    # the crate on the slope burns on top, where the stream finds it, and
    # its fire creeps no further; the flood may push it down
    lv.box(-0.05, -0.43, 0.08, -0.33, material="wood", dynamic=1, name="crate")
    lv.target(0.0, -0.31)
    # a wood pile burning on a rock behind the far hut, out of the flood's
    # way, against a wall that sends the water flying over back onto it
    lv.box(1.17, -0.55, 1.26, -0.35, material="Stone", name="rock")
    lv.box(1.18, -0.35, 1.26, -0.27, material="wood", burnable=1, name="pile")
    lv.target(1.22, -0.25)
    lv.box(1.26, -0.55, 1.3, -0.1, material="Stone", name="wall")
    lv.dude(0.95, -0.45)
    lv.dude(-0.8, -0.6)
    run = (Run().aim_at(0.0, -0.33).spray(100).aim_at(0.52, -0.5).spray(110).aim_at(0.93, -0.52).spray(110)
           .aim_at(1.22, -0.27).spray(110))
    return lv, run


LEVELS = [level01, level02, level03, level04, level05, level06, level07, level08, level09,
          level10, level11, level12]


def main():
    for number, make in enumerate(LEVELS, 1):
        made = make()
        lv, run = made if isinstance(made, tuple) else (made, None)
        lv.write(os.path.join(ROOT, "data", "worlds", "1", "level%02d.xml" % number))
        if run:
            path = os.path.join(ROOT, "tests", "game", "solutions", "1", "level%02d.txt" % number)
            with open(path, "w") as f:
                f.write(run.text(" ".join(make.__doc__.split()).split(". ")[0].rstrip(".")))
    world1_hints.write(level03().targets, NOZZLE)


if __name__ == "__main__":
    main()
