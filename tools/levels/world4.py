#!/usr/bin/python3
"""World 4, the volcano at dusk: everything the earlier worlds taught, put
together, with the tightest water. Lids that stay where they are put, hatches
on hinges, ice chutes, burning rocks and sparks that the mountain throws,
shutters that open and close, and huts to keep. Every level's five-drop
water is little more than its recorded solution needs; its whole budget
gives more than the low-water alert's 800 particles beyond that, so a
perfect run never sounds the alert. The later levels have two hoses and
more particles for the longer fights.

    cd tools && /usr/bin/python3 -m levels.world4

writes data/worlds/4/level01.xml ... level12.xml and the recorded solutions
tests/game/solutions/4/levelNN.txt (touches in world units by frame of
play). The truck stands on the ground at x = -1.1 (y = FLOOR), so every
level keeps its land there flat and the play to the right of x = -0.8.
"""

import math
import os

from levels import Level

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FLOOR = -0.7
LEFT, RIGHT = -1.5, 1.5
SCRIPTS = "data/worlds/4/"

# Where the nozzle rests once the truck has driven in (boom at its start
# height), and the spray button of the HUD.
NOZZLE = (-1.0831, 0.5)
BUTTON = (1.1533, -0.82)
# The HUD's low-water alert sounds with fewer particles than this left.
ALERT_BELOW = 800


def volcano(script=None, **settings):
    if script:
        settings["script"] = SCRIPTS + script
    return Level(4, **settings)


def land(level, profile=None):
    return level.ground(profile or [(LEFT, FLOOR), (RIGHT, FLOOR)], material="mud")


def ledge_pit(lv, ledge, x0, x1, name, depth=0.16):
    """A burning pit in a ledge of the land from x0 to x1, above the water
    gauge, under a steel hatch hinged at its right end. Returns the hinge
    and the handle's distance from it, for the swing that opens it."""
    lv.box(x0 + 0.03, ledge - depth, x1 - 0.03, ledge - depth + 0.07, material="wood", burnable=1, name=name)
    lv.target((x0 + x1) / 2, ledge - depth + 0.09)
    half = (x1 - x0) / 2 + 0.02
    hatch = lv.plank(x0 - 0.02, ledge + 0.02, x1 + 0.02, ledge + 0.02, 0.04, material="steel", dynamic=1,
                     name="hatch")
    hinge = (x1, ledge + 0.02)
    lv.joint(None, hatch, hinge, (half - 0.02, 0.0))
    lv.handle(hatch, (0.04 - half, 0.0))
    return hinge, 2 * half - 0.06


def ledge_land(lv, ledge, face, x0, x1, depth=0.16):
    """The floor, rising at face to a ledge with a pit from x0 to x1."""
    land(lv, [(LEFT, FLOOR), (face, FLOOR), (face, ledge), (x0, ledge), (x0, ledge - depth), (x1, ledge - depth),
              (x1, ledge), (RIGHT, ledge)])


# ------------------------------------------------------------------ touches

class Touches:
    """A recorded solution built from a player's gestures."""

    def __init__(self):
        self.lines = []
        self.nozzle = NOZZLE

    def add(self, frame, action, slot, x, y):
        self.lines.append((int(frame), action, slot, x, y))

    def spray(self, start, end, slot=0):
        self.add(start, "down", slot, *BUTTON)
        self.add(end, "up", slot, *BUTTON)
        return end

    def aim(self, start, degrees, slot=0, frames=12):
        """Turn the nozzle by degrees (positive: upwards) with a drag around
        it from below and in front of it."""
        nx, ny = self.nozzle
        a0 = math.radians(-40.0)
        r = 0.6
        self.add(start, "down", slot, nx + r * math.cos(a0), ny + r * math.sin(a0))
        for i in range(1, frames + 1):
            a = a0 + math.radians(degrees) * i / frames
            self.add(start + i, "move", slot, nx + r * math.cos(a), ny + r * math.sin(a))
        a = a0 + math.radians(degrees)
        self.add(start + frames + 10, "up", slot, nx + r * math.cos(a), ny + r * math.sin(a))
        return start + frames + 10

    def boom(self, start, dy, slot=0, frames=20):
        """Raise (dy > 0) or lower the boom by dragging the nozzle."""
        nx, ny = self.nozzle
        self.add(start, "down", slot, nx, ny)
        for i in range(1, frames + 1):
            self.add(start + i, "move", slot, nx, ny + dy * i / frames)
        self.add(start + frames + 30, "up", slot, nx, ny + dy)
        self.nozzle = (nx, ny + dy)
        return start + frames + 30

    def drag(self, start, frm, to, slot=0, frames=30, hold=20):
        """Take a handle at frm and pull it to to."""
        self.add(start, "down", slot, *frm)
        for i in range(1, frames + 1):
            t = i / frames
            self.add(start + i, "move", slot, frm[0] + (to[0] - frm[0]) * t, frm[1] + (to[1] - frm[1]) * t)
        self.add(start + frames + hold, "up", slot, *to)
        return start + frames + hold

    def swing(self, start, hinge, radius, a0, a1, slot=0, frames=50, hold=20):
        """Take a handle at radius from a hinge and carry it round from angle
        a0 to a1 (degrees)."""
        def at(a):
            return (hinge[0] + radius * math.cos(math.radians(a)), hinge[1] + radius * math.sin(math.radians(a)))
        self.add(start, "down", slot, *at(a0))
        for i in range(1, frames + 1):
            self.add(start + i, "move", slot, *at(a0 + (a1 - a0) * i / frames))
        self.add(start + frames + hold, "up", slot, *at(a1))
        return start + frames + hold

    def wave(self, start, degrees, frames, period, slot=1):
        """Swing the aim up and down by degrees about where it stands, one
        swing every period frames, with a drag around the nozzle as aim()
        makes; a second finger can do it while the first holds the spray."""
        nx, ny = self.nozzle
        a0 = math.radians(-40.0)
        r = 0.6

        def at(i):
            a = a0 + math.radians(degrees) * math.sin(2.0 * math.pi * i / period)
            return nx + r * math.cos(a), ny + r * math.sin(a)

        self.add(start, "down", slot, *at(0))
        for i in range(1, frames + 1):
            self.add(start + i, "move", slot, *at(i))
        self.add(start + frames + 10, "up", slot, *at(frames))
        return start + frames + 10

    def text(self, title):
        out = ["# " + title]
        for frame, action, slot, x, y in sorted(self.lines, key=lambda l: l[0]):
            out.append("%d %s %d %.4f %.4f" % (frame, action, slot, x, y))
        return "\n".join(out) + "\n"


# ------------------------------------------------------------------- levels

def level01():
    """The lid: a stone lid that stays where it is put covers the burning
    crate in a pit. Lift it off by its handle, then fill the pit."""
    lv = volcano("level01.lua", amountwin=380, amountloose=1300)
    land(lv)
    lv.basin(0.35, FLOOR + 0.04, 0.34, 0.22, material="Stone", name="pit")
    lv.box(0.22, FLOOR + 0.04, 0.4, FLOOR + 0.12, material="wood", burnable=1, name="crate")
    lv.target(0.3, FLOOR + 0.14)
    lid = lv.box(0.12, FLOOR + 0.26, 0.58, FLOOR + 0.31, material="Stone", dynamic=2, name="lid")
    lv.handle(lid, (0.0, 0.0))
    lv.hut(0.95, FLOOR)
    lv.dude(-0.5, FLOOR + 0.1)

    t = Touches()
    f = t.drag(110, (0.35, FLOOR + 0.285), (0.75, 0.35), frames=40)
    f = t.aim(f + 5, -24)
    t.spray(f + 5, f + 90)
    return lv, t


def level02():
    """The ice chute: the fire burns in a cave under the cliff, out of the
    stream's reach. Pour on the ice and let it carry the water in."""
    lv = volcano(amountwin=340, amountloose=1250)
    land(lv)
    lv.box(0.55, -0.42, 1.4, 0.1, material="Stone", name="cliff")
    lv.plank(-0.5, -0.05, 0.5, -0.675, 0.05, material="ice", name="chute")
    lv.box(-0.56, FLOOR, -0.46, -0.05, material="Stone", name="post")
    lv.box(0.8, FLOOR, 1.1, FLOOR + 0.04, material="wood", burnable=1, name="logs")
    lv.target(0.9, FLOOR + 0.06)
    lv.liana(0.62, -0.42, 0.18, 1)
    lv.liana(0.72, -0.42, 0.14, 2)
    lv.dude(1.2, 0.2)

    t = Touches()
    f = t.aim(110, -5)
    t.spray(f + 5, f + 80)
    return lv, t


def level03():
    """Rockfall: the mountain throws a burning rock onto the wooden
    walkway by the hut. Put out the walkway and the rock before the hut
    catches; two hoses give the stream the weight to drown both."""
    lv = volcano("level03.lua", firespeed=0.7, fluidconf=2, amountwin=1300, amountloose=2600)
    land(lv)
    lv.box(0.05, FLOOR, 0.11, -0.45, material="Stone")
    lv.box(0.6, FLOOR, 0.66, -0.45, material="Stone")
    lv.box(0.0, -0.45, 0.72, -0.41, material="wood", burnable=1, name="walkway")
    lv.target(0.3, -0.39)
    lv.hut(0.95, FLOOR)
    lv.dude(-0.4, FLOOR + 0.1)

    t = Touches()
    f = t.aim(110, -14)
    t.spray(f + 5, f + 155)
    return lv, t


def level04():
    """The shutter: a steel shutter opens and closes the cave where the
    fire burns. Water poured in front waits for it to open."""
    lv = volcano("level04.lua", amountwin=420, amountloose=1350)
    # the land climbs from the truck so that the cave's floor stands above
    # the water gauge, then runs down into the cave, so the water waits at
    # the shutter
    base = FLOOR + 0.2
    land(lv, [(LEFT, FLOOR), (-0.65, FLOOR), (-0.45, base), (0.5, base - 0.06), (0.75, base - 0.09),
              (0.8, base - 0.16), (1.15, base - 0.16), (1.2, base - 0.09), (RIGHT, base - 0.09)])
    lv.box(0.55, -0.38, 1.4, 0.05, material="Stone", name="cliff")
    lv.box(0.47, -0.75, 0.53, -0.45, material="steel", name="shutter")
    lv.box(0.85, base - 0.16, 1.1, base - 0.13, material="wood", burnable=1, name="logs")
    lv.target(0.95, base - 0.11)
    lv.dude(1.1, 0.15)

    t = Touches()
    f = t.aim(110, -6)
    t.spray(f + 5, f + 100)
    return lv, t


def level05():
    """The hatch: a steel hatch on a hinge lies over the burning pit. Swing
    it over by its handle: it stays open on the other side."""
    lv = volcano(amountwin=520, amountloose=1400)
    # the pit's floor stays inside the phone's narrower screen
    pit = 0.16
    land(lv, [(LEFT, FLOOR), (0.1, FLOOR), (0.1, FLOOR - pit), (0.5, FLOOR - pit), (0.5, FLOOR),
              (RIGHT, FLOOR)])
    lv.box(0.15, FLOOR - pit, 0.4, FLOOR - pit + 0.08, material="wood", burnable=1, name="logs")
    lv.target(0.28, FLOOR - pit + 0.1)
    hatch = lv.plank(0.1, FLOOR + 0.02, 0.52, FLOOR + 0.02, 0.04, material="steel", dynamic=1, name="hatch")
    lv.joint(None, hatch, (0.12, FLOOR + 0.02), (-0.19, 0.0))
    lv.handle(hatch, (0.17, 0.0))
    lv.hut(0.8, FLOOR)
    lv.dude(1.15, FLOOR + 0.1)

    t = Touches()
    f = t.swing(110, (0.12, FLOOR + 0.02), 0.36, 0, 178)
    f = t.aim(f + 5, -31)
    t.spray(f + 5, f + 130)
    return lv, t


def level06():
    """Sparks: the mountain's sparks light the wooden bridge again and again
    while it burns. Put the bridge out quickly, all of it."""
    lv = volcano("level06.lua", amountwin=850, amountloose=2000)
    land(lv)
    lv.box(-0.1, FLOOR, 0.0, -0.3, material="Stone", name="pillar left")
    lv.box(0.8, FLOOR, 0.9, -0.3, material="Stone", name="pillar right")
    lv.box(-0.05, -0.3, 0.85, -0.26, material="wood", burnable=1, name="bridge")
    lv.target(0.4, -0.24)
    lv.hut(0.5, FLOOR)
    lv.liana(0.2, -0.3, 0.15, 0)
    lv.liana(0.62, -0.3, 0.2, 1)
    lv.dude(1.1, FLOOR + 0.1)

    t = Touches()
    f = t.aim(110, -22)
    f = t.spray(f + 5, f + 120)
    f = t.aim(f + 2, 9)
    t.spray(f + 3, f + 80)
    return lv, t


def level07():
    """Two lids: a stone lid and a steel lid on two burning pits, a hut
    between them. Both lids must come off, and the water is short."""
    lv = volcano(amountwin=660, amountloose=1600)
    land(lv)
    lv.basin(-0.1, FLOOR + 0.04, 0.3, 0.2, material="Stone", name="pit left")
    lv.basin(0.75, FLOOR + 0.04, 0.3, 0.2, material="Stone", name="pit right")
    lv.box(-0.2, FLOOR + 0.04, 0.0, FLOOR + 0.1, material="wood", burnable=1, name="logs left")
    lv.box(0.65, FLOOR + 0.04, 0.85, FLOOR + 0.1, material="wood", burnable=1, name="logs right")
    lv.target(-0.1, FLOOR + 0.12)
    lv.target(0.75, FLOOR + 0.12)
    a = lv.box(-0.3, FLOOR + 0.24, 0.1, FLOOR + 0.29, material="Stone", dynamic=2, name="lid left")
    b = lv.box(0.55, FLOOR + 0.24, 0.95, FLOOR + 0.29, material="steel", dynamic=2, name="lid right")
    lv.handle(a)
    lv.handle(b)
    lv.hut(0.33, FLOOR)
    lv.dude(1.15, FLOOR + 0.1)

    t = Touches()
    f = t.drag(110, (-0.1, FLOOR + 0.265), (0.1, 0.8), frames=35)
    f = t.drag(f + 5, (0.75, FLOOR + 0.265), (0.9, 0.8), frames=35)
    f = t.aim(f + 5, -38)
    f = t.spray(f + 5, f + 80)
    f = t.aim(f + 5, 28)
    t.spray(f + 5, f + 80)
    return lv, t


def level08():
    """Rock on the cliff: a burning rock lands by the hut on the cliff top
    while the cave below burns. Hit the cliff first, then send water down
    the ice chute into the cave."""
    lv = volcano("level08.lua", amountwin=1150, amountloose=2000)
    land(lv)
    lv.box(0.55, -0.42, 1.4, -0.05, material="Stone", name="cliff")
    lv.plank(-0.25, -0.2, 0.5, -0.68, 0.05, material="ice", name="chute")
    lv.box(-0.3, FLOOR, -0.2, -0.2, material="Stone", name="post")
    lv.box(0.8, FLOOR, 1.1, FLOOR + 0.04, material="wood", burnable=1, name="logs")
    lv.target(0.9, FLOOR + 0.06)
    lv.plank(0.6, -0.03, 0.95, -0.03, 0.04, material="wood", burnable=1, name="woodpile")
    lv.box(0.56, -0.05, 0.6, 0.04, material="Stone", name="kerb left")
    # A stone wall before the hut stops the stream that flies long and drops
    # it on the woodpile, so the aim at the cliff top need not be exact.
    lv.box(0.95, -0.05, 0.99, 0.3, material="Stone", name="wall")
    lv.hut(1.05, -0.05)
    lv.liana(0.65, -0.42, 0.16, 0)
    lv.dude(-0.5, FLOOR + 0.1)

    t = Touches()
    f = t.aim(110, -7)
    f = t.spray(f + 5, f + 80)
    # The rock sets the whole woodpile alight, from the kerb to the hut: a
    # second finger swings the aim over it while the first holds the spray.
    f = t.aim(f + 5, 13)
    t.spray(f + 5, f + 205)
    t.wave(f + 8, 9, 180, 80)
    return lv, t


def level09():
    """The burning bridge over the hatch: sparks keep lighting the bridge,
    and under the hinged hatch on the ledge the pit burns too. Two hoses and
    twice the particles for the long fight."""
    lv = volcano("level09.lua", fluidconf=1, amountwin=1120, amountloose=2300)
    ledge, x0, x1 = -0.42, 0.74, 1.02
    ledge_land(lv, ledge, x0 - 0.12, x0, x1)
    hinge, reach = ledge_pit(lv, ledge, x0, x1, "logs")
    lv.box(-0.3, FLOOR, -0.22, -0.25, material="Stone")
    lv.box(0.2, FLOOR, 0.28, -0.25, material="Stone")
    lv.box(-0.32, -0.25, 0.3, -0.21, material="wood", burnable=1, name="bridge")
    lv.target(-0.01, -0.19)
    lv.hut(-0.6, FLOOR)
    lv.liana(0.05, -0.25, 0.15, 2)
    lv.dude(1.2, ledge + 0.1)

    t = Touches()
    f = t.aim(110, -27)
    f = t.spray(f + 5, f + 90)
    f = t.swing(f + 5, hinge, reach, 180, 2)
    f = t.aim(f + 5, 22)
    f = t.spray(f + 5, f + 110)
    f = t.aim(f + 5, -21)
    t.spray(f + 5, f + 80)
    return lv, t


def level10():
    """The far shelf: the level opens on the fire high on the steel shelf
    across the valley, then the view comes back to the truck. The shelf's
    wooden lid must be lifted away first."""
    lv = volcano("level10.lua", amountwin=440, amountloose=1350)
    land(lv, [(LEFT, FLOOR), (0.2, FLOOR), (0.35, -0.85), (0.7, -0.85), (0.85, FLOOR), (RIGHT, FLOOR)])
    lv.box(0.85, FLOOR, 0.95, 0.2, material="Stone", name="tower")
    lv.box(0.65, 0.2, 1.25, 0.25, material="steel", name="shelf")
    lv.box(0.75, 0.25, 1.0, 0.32, material="wood", burnable=1, name="crates")
    lv.target(0.87, 0.34)
    lid = lv.box(0.7, 0.45, 1.05, 0.5, material="wood", dynamic=2, name="awning")
    lv.box(0.7, 0.32, 0.74, 0.45, material="Stone")
    lv.box(1.01, 0.32, 1.05, 0.45, material="Stone")
    lv.handle(lid)
    lv.hut(1.1, 0.25)
    lv.dude(0.5, -0.8)

    t = Touches()
    f = t.drag(140, (0.875, 0.475), (0.0, 0.78), frames=35)
    f = t.aim(f + 5, 24)
    t.spray(f + 5, f + 100)
    return lv, t


def level11():
    """Eruption: the mountain throws three burning rocks, one after the
    other, at the steel roofs over the two huts. Every rock must go out, and
    the water for all of them is short, though the truck has two hoses and
    1600 particles."""
    lv = volcano("level11.lua", fluidconf=2, amountwin=3050, amountloose=6100)
    land(lv)
    lv.box(0.1, FLOOR, 0.16, -0.45, material="Stone")
    lv.basin(0.26, -0.41, 0.28, 0.04, 0.02, material="steel", name="roof left")
    lv.hut(0.3, FLOOR)
    lv.box(0.75, FLOOR, 0.81, -0.35, material="Stone")
    lv.basin(0.925, -0.31, 0.31, 0.04, 0.02, material="steel", name="roof right")
    lv.hut(0.95, FLOOR)
    lv.box(-0.3, FLOOR, -0.1, FLOOR + 0.08, material="wood", burnable=1, name="stack")
    lv.target(-0.2, FLOOR + 0.1)
    lv.dude(-0.6, FLOOR + 0.1)

    t = Touches()
    f = t.aim(110, -45)
    t.spray(f + 5, f + 60)
    t.aim(200, 27)
    t.spray(225, 320)
    t.aim(325, 20)
    t.spray(410, 510)
    t.aim(520, -21)
    t.spray(600, 720)
    return lv, t


def level12():
    """The mountain's heart, the last level: the view opens on the crater,
    a lid that stays where it is put hides one fire, a hinged hatch the
    other in a pit on the ledge, and a burning rock falls on the hut's steel
    roof while the player works, throwing a spark along the roof. The truck
    has all its water and both hoses, and needs them."""
    lv = volcano("level12.lua", fluidconf=3, amountwin=1850, amountloose=3600)
    ledge, x0, x1 = -0.42, 0.68, 0.96
    ledge_land(lv, ledge, 0.56, x0, x1)
    lv.basin(-0.1, FLOOR + 0.04, 0.3, 0.2, material="Stone", name="pit")
    lv.box(-0.2, FLOOR + 0.04, 0.0, FLOOR + 0.1, material="wood", burnable=1, name="logs")
    lv.target(-0.1, FLOOR + 0.12)
    lid = lv.box(-0.3, FLOOR + 0.24, 0.1, FLOOR + 0.29, material="Stone", dynamic=2, name="lid")
    lv.handle(lid)
    hinge, reach = ledge_pit(lv, ledge, x0, x1, "embers")
    lv.hut(0.3, FLOOR)
    lv.hut(-0.55, FLOOR)
    lv.basin(0.315, -0.41, 0.27, 0.04, 0.02, material="steel", name="roof")
    lv.box(0.2, FLOOR, 0.24, -0.43, material="Stone")
    lv.liana(0.25, -0.43, 0.12, 1)
    lv.liana(0.4, -0.43, 0.16, 2)
    lv.dude(1.15, ledge + 0.1)

    t = Touches()
    f = t.drag(130, (-0.1, FLOOR + 0.265), (0.1, 0.78), frames=35)
    f = t.swing(f + 5, hinge, reach, 180, 2)
    f = t.aim(f + 5, -38)
    f = t.spray(f + 3, f + 63)
    f = t.aim(f + 2, 30)
    f = t.spray(f + 3, f + 63)
    f = t.aim(f + 2, -9)
    t.spray(540, 640)
    return lv, t


LEVELS = [level01, level02, level03, level04, level05, level06, level07, level08, level09,
          level10, level11, level12]


def main():
    for number, make in enumerate(LEVELS, 1):
        level, touches = make()
        win, loose = level.settings["amountwin"], level.settings["amountloose"]
        if loose - win <= ALERT_BELOW:
            raise ValueError("level%02d: the low-water alert would sound on a perfect run" % number)
        level.write(os.path.join(ROOT, "data", "worlds", "4", "level%02d.xml" % number))
        path = os.path.join(ROOT, "tests", "game", "solutions", "4", "level%02d.txt" % number)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(touches.text((make.__doc__ or "").strip().split("\n")[0]))


if __name__ == "__main__":
    main()
