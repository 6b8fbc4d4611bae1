#!/usr/bin/python3
"""World 3, the icy mountains: materials that behave differently (ice that
lets a block slide away at a push of water, heavy steel that neither burns
nor moves, stone, wood that burns), lianas hanging from the ledges, burning
rocks that the level's script drops from the sky, and parts that the
script moves: lifts, swinging gates, turning beams.

    cd tools && /usr/bin/python3 -m levels.world3

writes data/worlds/3/level01.xml ... level12.xml and, from each level's
plan, its recorded solution tests/game/solutions/3/levelNN.txt. The truck
stands on the ground at the left edge (x = -1.1).
"""

import inspect
import math
import os

from levels import ROCK_MATERIAL, Level
from levels.hint_signs import IN_PLAY, MOVED, SPRAYING, TOUCHING

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FLOOR = -0.7
LEFT, RIGHT = -1.5, 1.5


# ------------------------------------------------------------ solutions

# Recorded solutions written from a short plan instead of by hand: raise
# or lower the boom, turn the nozzle to an angle, spray for a while, sweep
# the aim while spraying. The plan keeps track of the frame and of where
# the nozzle points, and writes the touches the game's solution replay
# reads (world units, "<frame> down|move|up <slot> <x> <y>").
#
# The nozzle's place is known only roughly here (NOZZLE_X and the boom's
# height): an aim drag is a turn around the nozzle, pressed far from it, so
# that a small error in that place turns the aim by little.

BUTTON = (1.1533, -0.82)   # the spray button's centre in the replay's view
START_HEIGHT = 0.5         # the boom's height as a level starts
# the nozzle's x once the truck has driven in, by the boom's height
NOZZLE_X = ((-0.9, -1.2), (0.0, -1.158), (0.5, -1.083), (0.776, -1.019))
START_ANGLE = -0.1         # the nozzle's angle as a level starts
ARM = 2.0                  # how far from the nozzle an aim drag presses
# the stream's fall, y = x tan(a) - k x^2 (1 + tan(a)^2) with k = DROP[0] + DROP[1] x,
# measured: the air slows the drops, so that far shots fall more
DROP = (0.03, 0.056)


class Plan:
    def __init__(self, start=110, bias=0.0):
        self.frame = start
        # radians added to every aimed angle: where the measured stream
        # falls off the fall model, the plan leans against it
        self.bias = bias
        self.lines = []
        self.height = START_HEIGHT
        self.angle = START_ANGLE

    def _touch(self, action, slot, x, y, frame=None):
        self.lines.append("%d %s %d %.4f %.4f" % (self.frame if frame is None else frame, action, slot, x, y))

    def _nozzle(self):
        for (h0, x0), (h1, x1) in zip(NOZZLE_X, NOZZLE_X[1:]):
            if self.height <= h1 or (h1, x1) == NOZZLE_X[-1]:
                return x0 + (x1 - x0) * (min(self.height, h1) - h0) / (h1 - h0), min(self.height, h1)

    def wait(self, frames):
        self.frame += frames
        return self

    def boom(self, height):
        """Drag the boom from the nozzle to a new height."""
        x, y = self._nozzle()
        self._touch("down", 0, x, y)
        steps = 6
        for i in range(1, steps + 1):
            self.frame += 2
            self._touch("move", 0, x, y + (height - y) * i / steps)
        self.frame += 30
        self._touch("up", 0, x, height)
        self.frame += 2
        self.height = height
        return self

    def _aim_steps(self, slot, angle, frames, press=True):
        x, y = self._nozzle()
        a0 = self.angle
        if press:
            self._touch("down", slot, x + ARM * math.cos(a0), y + ARM * math.sin(a0))
        steps = max(1, frames // 2)
        for i in range(1, steps + 1):
            self.frame += 2
            a = a0 + (angle - a0) * i / steps
            self._touch("move", slot, x + ARM * math.cos(a), y + ARM * math.sin(a))
        self.angle = angle
        return x + ARM * math.cos(angle), y + ARM * math.sin(angle)

    def aim(self, angle):
        """Turn the nozzle to the angle (radians, world) with a drag around it."""
        end = self._aim_steps(0, angle, 12)
        self.frame += 20
        self._touch("up", 0, *end)
        self.frame += 2
        return self

    def angle_to(self, x, y, lob=False):
        """The nozzle angle whose stream passes through (x, y): the flat
        shot, or the high one with lob."""
        nx, ny = self._nozzle()
        dx, dy = x - nx, y - ny
        a = (DROP[0] + DROP[1] * dx) * dx * dx
        disc = dx * dx - 4 * a * (dy + a)
        if disc < 0:
            raise ValueError("the stream cannot reach %.2f %.2f" % (x, y))
        t = (dx + (1 if lob else -1) * math.sqrt(disc)) / (2 * a)
        return math.atan(t) + self.bias

    def aim_at(self, x, y, lob=False):
        return self.aim(self.angle_to(x, y, lob))

    def sweep_at(self, x, y, frames, hold=10, lob=False):
        return self.sweep(self.angle_to(x, y, lob), frames, hold)

    def drag(self, start, end, frames=30, hold=20):
        """Grab what lies at start and drag it to end (a grab takes the
        touch from the aim: the nozzle keeps its angle)."""
        self._touch("down", 0, *start)
        for i in range(1, frames // 2 + 1):
            self.frame += 2
            f = i / (frames // 2)
            self._touch("move", 0, start[0] + (end[0] - start[0]) * f, start[1] + (end[1] - start[1]) * f)
        self.frame += hold
        self._touch("up", 0, *end)
        self.frame += 2
        return self

    def spray(self, frames):
        self._touch("down", 0, *BUTTON)
        self.frame += frames
        self._touch("up", 0, *BUTTON)
        self.frame += 2
        return self

    def sweep(self, angle, frames, hold=10):
        """Spray while the aim turns to the angle over the frames."""
        self._touch("down", 0, *BUTTON)
        self.frame += 2
        end = self._aim_steps(1, angle, frames)
        self.frame += hold
        self._touch("up", 1, *end)
        self._touch("up", 0, *BUTTON)
        self.frame += 2
        return self

    def sweeps(self, legs, hold=10):
        """Spray while one finger turns the aim through the legs in turn,
        each (x, y, frames): a run of shots in one touch, so that a finger a
        little off stays that little off all along instead of adding up
        from drag to drag."""
        self._touch("down", 0, *BUTTON)
        self.frame += 2
        end = None
        for i, (x, y, frames) in enumerate(legs):
            end = self._aim_steps(1, self.angle_to(x, y), frames, press=i == 0)
        self.frame += hold
        self._touch("up", 1, *end)
        self._touch("up", 0, *BUTTON)
        self.frame += 2
        return self

    def text(self, note=""):
        head = ["# " + line for line in note.strip().splitlines()] if note else []
        return "\n".join(head + self.lines) + "\n"


# ---------------------------------------------------------------- scripts

# Each level's script is written from these pieces, so that the clock, the
# hint label, the lift and the rock rain are one text here. The clock counts
# the steps of play rather than reading "time", so that it keeps step with
# the falling rocks and the fire, which move by the step too.

# What a hint label waits for before it goes, however the player does it:
# the water leaving the nozzle, a body leaving its place, or for a label that
# only tells something, the player's first touch or spray once it has been
# read for a moment.
UNTIL_SPRAYED = "spraying()"
UNTIL_PLAYED = "clock > %s and (touching() or spraying())"


def until_moved(body):
    return "moved(\"%s\", start)" % body


def lua_hint(name, body, tip, scale=0.8, after=0.0, until=UNTIL_PLAYED, left=False):
    """A hint label whose arrow points at body, down from above it (left
    from beside it with left, as its picture is drawn): its tip at the
    world point tip while the body rests, moving with the body as it goes; it
    fades in once the level has run for after seconds and is gone once
    until holds (UNTIL_PLAYED, its default, UNTIL_SPRAYED or
    until_moved(body))."""
    if until == UNTIL_PLAYED:
        until %= max(1.5, after + 0.3)
    return (name, body, tip, scale, after, until, left)


def lua_signs(until):
    """The functions the hint's condition calls, and what they keep."""
    out = ""
    if "touching()" in until:
        out += TOUCHING + "\n"
    if "spraying()" in until:
        out += SPRAYING + "\n"
    if "moved(" in until:
        out += "local start = {}\n\n" + MOVED + "\n"
    return out.rstrip("\n")


def lua_lift(x, low, high, period=4.0):
    """The lift rides between low and high, period seconds a round."""
    return ("    local s = 0.5 - 0.5 * math.cos(t * 2 * math.pi / %s)\n"
            "    setPose(\"lift\", %s, %s - %s * s, 0)\n" % (period, x, high, round(high - low, 4)))


def lua_rocks(rocks, dynamic=False):
    """Burning rocks, each (seconds, from x, from y, to x, to y), in turn."""
    rows = "".join("    { %s, %s, %s, %s, %s },\n" % r for r in rocks)
    state = "local ROCKS = {\n%s}\nlocal nextRock = 1\n" % rows
    frame = ("    local r = ROCKS[nextRock]\n"
             "    if r and t > r[1] then\n"
             "        spawnRock(r[2], r[3], r[4], r[5], 3, %s)\n"
             "        nextRock = nextRock + 1\n"
             "    end\n" % ("true" if dynamic else "false"))
    return state, frame


def lua(comment, state="", frame="", once=(), hint=None):
    """A level script: state (Lua locals), frame (run every step, with t
    the seconds of play), once (pairs of seconds and Lua lines, run once
    each) and a hint label."""
    out = ["-- " + line if line else "--" for line in inspect.cleandoc(comment).splitlines()]
    out.append("local clock = 0")
    if state:
        out.append(state.rstrip("\n"))
    for i, _ in enumerate(once):
        out.append("local done%d = false" % (i + 1))
    for i, (when, lines) in enumerate(once):
        frame += "    if not done%d and t > %s then\n        done%d = true\n" % (i + 1, when, i + 1)
        frame += "".join("        %s\n" % line for line in lines) + "    end\n"
    if hint:
        name, body, tip, scale, after, until, left = hint
        out.append("local hint = 0")
        out.append("local HINT_BODY = \"%s\"" % body)
        out.append("local TIP_X, TIP_Y = %s, %s" % tip)
        out.append("local hintRest")
        out.append("")
        out.append("function init()")
        out.append("    loadTexture(\"hint\", \"data/gfx/worlds/3/%s.png\", false)" % name)
        out.append("end")
        out.append("")
        out.append(lua_signs(until))
        out.append("")
        out.append("local n = 0")
        out.append(IN_PLAY.rstrip("\n"))
        frame += "    if %s then\n        hint = -1\n    end\n" % until
    out.append("")
    out.append("function frame()")
    if hint:
        out.append("    n = n + 1")
    out.append("    clock = clock + 0.016")
    out.append("    local t = clock")
    if frame:
        out.append(frame.rstrip("\n"))
    out.append("end")
    if hint:
        out += ["",
                "function draw()",
                "    if inPlay() and hint >= 0 and clock > %s then" % after,
                "        hint = math.min(1, hint + 0.04)",
                "        -- The arrow's tip, the %s of the label, where the" % ("left middle" if left else "bottom middle"),
                "        -- body has gone since it first rested.",
                "        local x, y = getPose(HINT_BODY)",
                "        if x and not hintRest then",
                "            hintRest = { x = x, y = y }",
                "        end",
                "        local px, py = TIP_X, TIP_Y",
                "        if x then",
                "            px, py = px + x - hintRest.x, py + y - hintRest.y",
                "        end",
                "        px, py = getPixelCoord(px, py)",
                ("        drawTexture(\"hint\", hint, px + 252 * %s, py, 0, %s)" if left else
                 "        drawTexture(\"hint\", hint, px, py - 60 * %s, 0, %s)") % (scale, scale),
                "    end",
                "end"]
    return "\n".join(out) + "\n"


# --------------------------------------------------------------- levels

def mountain(number, **settings):
    settings.setdefault("script", "data/worlds/3/level%02d.lua" % number)
    return Level(3, **settings)


def snow(level, profile=None, material="Stone"):
    return level.ground(profile or [(LEFT, FLOOR), (RIGHT, FLOOR)], material=material, name="ground")


def level01():
    """The first burning rock: the script drops it into a hollow where a
    few twigs already smoulder, the camera shakes, a label says what to
    do. Spray the hollow."""
    lv = mountain(1, amountwin=1050, amountloose=2300)
    snow(lv)
    lv.box(0.1, FLOOR, 0.5, -0.5, material="Stone", name="ledge")
    lv.basin(0.3, -0.5, 0.36, 0.05, material="Stone", name="hollow")
    lv.box(0.13, -0.5, 0.2, -0.47, material="wood", burnable=1, name="twigs")
    lv.target(0.165, -0.45)
    lv.liana(0.7, 1.0, 0.6, 1)
    lv.liana(0.9, 1.0, 0.45, 2)
    lv.dude(0.85, FLOOR + 0.1)
    plan = Plan().aim_at(0.14, -0.46).sweeps([(0.46, -0.46, 90), (0.1, -0.46, 90), (0.3, -0.46, 50)])
    script = lua("""The first burning rock falls into the hollow a moment after the
              start; a label tells the player to spray it and goes once water
              leaves the nozzle.""",
               once=[(0.6, ["spawnRock(0.3, 1.2, 0.3, -0.46, 3, false)"])],
               hint=lua_hint("hint_rock", "hollow", (0.6, -0.47), 0.5, after=1.3, until=UNTIL_SPRAYED, left=True))
    return lv, plan, script


def level02():
    """Steel won't burn, wood will: a wooden deck on a steel girder burns
    from one end towards a hut; the girder under it never catches. Put the
    deck out before the fire reaches the hut."""
    lv = mountain(2, amountwin=750, amountloose=1900)
    snow(lv)
    lv.box(-0.2, FLOOR, -0.1, -0.35, material="Stone")
    lv.box(0.9, FLOOR, 1.0, -0.35, material="Stone")
    lv.box(-0.25, -0.4, 1.05, -0.35, material="steel", name="girder")
    lv.box(-0.2, -0.35, 0.75, -0.32, material="wood", burnable=1, name="deck")
    lv.hut(0.88, -0.35)
    lv.target(-0.12, -0.3)
    lv.liana(0.2, 1.0, 0.7, 0)
    lv.liana(0.45, 1.0, 0.5, 3)
    lv.dude(0.4, FLOOR + 0.1)
    plan = Plan().aim(-0.68).sweep(-0.58, 150)
    script = lua("""A label over the deck says which material burns; it goes at the
              player's first touch or spray.""", hint=lua_hint("hint_steel", "deck", (0.6, -0.06), 0.6))
    return lv, plan, script


def level03():
    """A lift: the script carries a stone platform up and down with a fire
    on it. Spray where it passes."""
    lv = mountain(3, amountwin=600, amountloose=1500)
    snow(lv)
    lv.basin(0.45, 0.0, 0.28, 0.05, wall=0.02, material="Stone", name="lift")
    lv.box(0.61, FLOOR, 0.64, 0.45, material="steel", name="rail", layer=0)
    lv.target(0.45, 0.02)
    lv.liana(1.0, 1.0, 0.8, 4)
    lv.dude(0.9, FLOOR + 0.1)
    plan = Plan().aim(-0.365).wait(176).spray(130)
    script = lua("""The lift rides up and down its steel rail, four seconds a round;
              the fire travels with it. A label says to wait for it until the
              player's first touch or spray.""",
               frame=lua_lift(0.45, -0.45, 0.35), hint=lua_hint("hint_lift", "lift", (0.7, 0.03), 0.45, left=True))
    return lv, plan, script


def level04():
    """Ice is slippery: a tall block of ice stands on an icy shelf and
    shields the fire. A push of water slides it into the gap, and the fire
    lies open; the block is big, and the push of both hoses moves it
    where one hose's hardly does."""
    lv = mountain(4, amountwin=1600, amountloose=3600, fluidconf=3)
    snow(lv, [(LEFT, FLOOR), (-0.1, FLOOR), (-0.1, -0.35), (0.45, -0.35), (0.45, FLOOR),
              (0.82, FLOOR), (0.82, -0.35), (1.12, -0.35), (1.12, FLOOR), (RIGHT, FLOOR)])
    lv.box(-0.1, -0.38, 0.45, -0.35, material="ice", name="shelf")
    lv.box(0.82, -0.38, 1.12, -0.35, material="steel", name="ledge")
    lv.box(0.18, -0.35, 0.44, 0.12, material="ice", dynamic=1, name="ice block")
    lv.box(0.9, -0.35, 1.04, -0.25, material="wood", burnable=1, name="crate")
    lv.target(0.97, -0.23)
    lv.dude(1.25, FLOOR + 0.1)
    plan = Plan().aim(-0.11).spray(175)
    script = lua("""Points at the ice block until the player's first touch or spray.""",
               hint=lua_hint("hint_ice", "ice block", (0.31, 0.17), 0.6))
    return lv, plan, script


def level05():
    """A steel gate on a hinge swings open and shut (the script turns it);
    the fire burns in the alcove behind. Spray through the gap."""
    lv = mountain(5, amountwin=900, amountloose=2000)
    snow(lv)
    lv.box(0.31, -0.52, 1.5, 0.1, material="Stone", name="cliff")
    gate = lv.box(0.25, -0.69, 0.31, -0.53, material="steel", dynamic=1, name="gate")
    lv.joint(gate, None, (0.0, 0.08), (0.28, -0.53))
    lv.box(0.7, FLOOR, 0.85, -0.6, material="wood", burnable=1, name="logs")
    lv.target(0.77, -0.58)
    lv.dude(1.2, 0.2)
    lv.liana(0.5, -0.52, 0.16, 5)
    plan = Plan().boom(0.0).aim(-0.27).spray(200)
    script = lua("""The gate swings on its hinge: shut for a while, then open, again
              and again, turned towards the angle it should have now. A label
              asks for water through the gap until water leaves the nozzle.""",
               state="local PERIOD = 3.0\n",
               frame=("    local phase = (t % PERIOD) / PERIOD\n"
                      "    local open = 0\n"
                      "    if phase > 0.5 then\n"
                      "        open = math.sin((phase - 0.5) * 2 * math.pi)\n"
                      "    end\n"
                      "    rotateBody(\"gate\", 1.4 * open, 0.3)\n"),
               hint=lua_hint("hint_gate", "gate", (0.21, -0.47), 0.55, until=UNTIL_SPRAYED))
    return lv, plan, script


def level06():
    """Rock rain: the mountain rumbles and three burning rocks fall, one
    after the other, around a hut with a wooden roof; the last one on a
    crag where kindling already burns. The fires spread and grow fast:
    the truck has two hoses here, and needs both."""
    lv = mountain(6, amountwin=4800, amountloose=7000, fluidconf=2, firegrow=1.8, firespeed=3.0)
    snow(lv)
    lv.hut(0.5, FLOOR)
    lv.plank(0.3, -0.5, 0.75, -0.5, 0.03, material="wood", burnable=1, name="roof")
    lv.box(0.3, FLOOR, 0.33, -0.515, material="wood")
    lv.box(0.72, FLOOR, 0.75, -0.515, material="wood")
    lv.box(-0.2, FLOOR, 0.0, -0.55, material="Stone", name="boulder")
    lv.basin(-0.1, -0.55, 0.16, 0.04, wall=0.02, material="Stone")
    lv.box(1.0, FLOOR, 1.2, -0.45, material="Stone", name="crag")
    lv.basin(1.1, -0.45, 0.16, 0.04, wall=0.02, material="Stone")
    lv.box(1.03, -0.45, 1.08, -0.42, material="wood", burnable=1, name="kindling")
    lv.target(1.055, -0.4)
    lv.dude(-0.5, FLOOR + 0.1)
    plan = (Plan(bias=-0.02).aim_at(0.28, -0.46)
            .sweeps([(0.5, -0.5, 70), (0.3, -0.46, 70), (-0.16, -0.53, 30), (-0.04, -0.53, 60),
                     (-0.16, -0.53, 60), (1.04, -0.43, 40), (1.2, -0.43, 80), (1.08, -0.43, 80),
                     (1.3, -0.33, 60)]))
    script = lua("""The mountain rumbles, then three burning rocks come down around
              the hut, one after another.""",
               *lua_rocks([(0.4, 0.6, 1.2, 0.35, -0.44), (3.0, -0.4, 1.2, -0.1, -0.505),
                           (5.6, 1.3, 1.2, 1.13, -0.405)]),
               once=[(0.1, ["shakeCamera(0.8)"])])
    return lv, plan, script


def level07():
    """The peak: the camera zooms to a fire high on an icy summit, and a
    burning rock lands on the slope below it. Raise the boom and shoot
    high."""
    lv = mountain(7, amountwin=1350, amountloose=3200)
    snow(lv, [(LEFT, FLOOR), (0.1, FLOOR), (0.75, 0.25), (1.0, 0.25), (1.5, -0.2)], material="ice")
    lv.box(0.78, 0.25, 0.95, 0.33, material="wood", burnable=1, name="cairn")
    lv.target(0.86, 0.35)
    lv.liana(0.3, 1.0, 0.5, 6)
    lv.dude(-0.4, FLOOR + 0.1)
    plan = (Plan(bias=-0.015).boom(0.9).aim_at(0.78, 0.36)
            .sweeps([(0.95, 0.36, 70), (0.7, 0.33, 70), (0.42, -0.06, 30), (0.62, 0.03, 60), (0.42, -0.06, 60)]))
    script = lua("""The camera swings up to the summit to show the fire, then a
              burning rock comes down on the slope below it.""",
               once=[(0.05, ["zoomCamera(0.5, 0.85, 0.35)"]),
                     (1.2, ["spawnRock(1.3, 1.2, 0.55, 0.01, 3, false)"])])
    return lv, plan, script


def level08():
    """The cable car: a burning wooden cabin glides along the cable, out
    and back, pulled by the script. Follow it with the stream, or catch it
    when it comes back near the truck."""
    lv = mountain(8, amountwin=750, amountloose=1650)
    snow(lv, [(LEFT, FLOOR), (0.6, FLOOR), (0.8, -0.3), (RIGHT, -0.3)])
    lv.box(-0.1, 0.3, 0.1, 0.42, material="wood", burnable=1, dynamic=1, name="cabin")
    lv.box(-0.2, 0.52, 1.4, 0.54, material="steel", name="cable")
    lv.box(1.2, -0.3, 1.26, 0.52, material="steel", name="mast")
    lv.target(0.0, 0.44)
    lv.liana(0.6, 0.52, 0.35, 7)
    lv.dude(1.0, -0.2)
    plan = Plan().boom(0.6).aim_at(-0.1, 0.46).wait(110).sweep_at(-0.1, 0.40, 160)
    script = lua("""The cabin hangs from the cable and is pulled out along it and
              back, six seconds a round.""",
               state="local PERIOD = 6.0\nlocal FROM, TO = -0.2, 1.0\n",
               frame=("    local s = 0.5 - 0.5 * math.cos(t * 2 * math.pi / PERIOD)\n"
                      "    moveBody(\"cabin\", FROM + (TO - FROM) * s, 0.36, 0, 1)\n"))
    return lv, plan, script


def level09():
    """Ice in the way: a block of ice, frozen in place until it is
    grabbed, seals the cave where the fire burns. Drag it out by its
    handle, then spray into the cave."""
    lv = mountain(9, amountwin=700, amountloose=1800)
    snow(lv)
    lv.box(0.2, -0.45, 1.5, 0.0, material="Stone", name="cave roof")
    lv.box(0.9, FLOOR, 1.5, -0.45, material="Stone", name="cave back")
    block = lv.box(0.2, FLOOR, 0.34, -0.46, material="ice", dynamic=2, name="ice block")
    lv.handle(block, (0.0, 0.0))
    lv.box(0.6, FLOOR, 0.75, -0.62, material="wood", burnable=1, name="firewood")
    lv.target(0.67, -0.6)
    lv.dude(-0.5, FLOOR + 0.1)
    plan = Plan().drag((0.27, -0.58), (-0.3, -0.55)).boom(-0.2).aim_at(0.2, -0.56).spray(150)
    script = lua("""Points at the ice block until it has been dragged from its place.""",
               hint=lua_hint("hint_grab", "ice block", (0.2, -0.40), 0.5, until=until_moved("ice block")))
    return lv, plan, script


def level10():
    """The burning bridge: the far end of a bridge of wooden planks over a
    gorge burns next to a hut, and a rock falls on its middle; the fire
    runs along the planks."""
    lv = mountain(10, amountwin=900, amountloose=2200)
    snow(lv, [(LEFT, FLOOR), (-0.3, FLOOR), (-0.3, -0.35), (-0.1, -0.35), (-0.1, -1.0),
              (0.9, -1.0), (0.9, -0.35), (RIGHT, -0.35)])
    for i in range(5):
        x = -0.1 + 0.2 * i
        lv.box(x - 0.005, -0.4, x + 0.205, -0.35, material="wood", burnable=1, name="plank %d" % (i + 1))
    lv.box(0.04, -0.6, 0.06, -0.4, material="wood", burnable=1)
    lv.box(0.74, -0.6, 0.76, -0.4, material="wood", burnable=1)
    lv.target(0.8, -0.33)
    lv.hut(1.1, -0.35)
    lv.liana(0.2, -0.4, 0.3, 1)
    lv.liana(0.55, -0.4, 0.4, 2)
    lv.dude(-0.6, FLOOR + 0.1)
    plan = Plan().aim_at(0.25, -0.4).sweep_at(0.84, -0.36, 90).sweep_at(0.3, -0.4, 80)
    script = lua("""A burning rock crashes onto the middle of the bridge.""",
                once=[(0.5, ["spawnRock(0.3, 1.2, 0.4, -0.3, 3, true)"])])
    return lv, plan, script


def level11():
    """The mill: a steel beam turns on its hub in front of a burning ledge,
    and a burning rock lands on the icy slope beyond it and slides down to
    the curb, just short of the bench by the hut."""
    lv = mountain(11, amountwin=1250, amountloose=3000)
    snow(lv, [(LEFT, FLOOR), (0.2, FLOOR), (0.2, -0.2), (0.5, -0.2), (1.3, -0.5), (RIGHT, -0.5)])
    lv.plank(0.5, -0.2, 1.3, -0.5, 0.02, material="ice", name="slope")
    lv.box(-0.17, FLOOR, -0.13, -0.22, material="Stone", name="hub post", layer=0)
    beam = lv.box(-0.45, -0.24, 0.15, -0.2, material="steel", dynamic=1, name="beam")
    lv.joint(beam, None, (0.0, 0.0), (-0.15, -0.22))
    lv.box(0.25, -0.2, 0.45, -0.12, material="wood", burnable=1, name="logs")
    lv.target(0.35, -0.1)
    lv.box(1.12, -0.48, 1.18, -0.28, material="Stone", name="curb")
    lv.box(1.18, -0.5, 1.23, -0.46, material="wood", burnable=1, name="bench")
    lv.hut(1.24, -0.475)
    lv.dude(-0.6, FLOOR + 0.1)
    plan = (Plan().aim_at(0.28, -0.1)
            .sweeps([(0.45, -0.1, 60), (0.3, -0.1, 50), (1.02, -0.34, 30), (1.12, -0.3, 60), (1.02, -0.36, 60)]))
    script = lua("""The mill's beam turns steadily on its hub; a burning rock lands at
               the top of the icy slope and slides down to the curb by the
               hut.""",
                frame="    setAngularVelocity(\"beam\", -1.2)\n",
                once=[(0.8, ["spawnRock(0.65, 1.2, 0.65, -0.2, 3, true)"])])
    return lv, plan, script


def level12():
    """The summit: the lift, falling rocks, an ice block to push away and
    two huts, all at once, with fires that grow fast and both hoses."""
    lv = mountain(12, amountwin=2900, amountloose=5400, fluidconf=3, firegrow=1.8)
    snow(lv, [(LEFT, FLOOR), (0.0, FLOOR), (0.0, -0.45), (0.6, -0.45), (0.6, FLOOR), (RIGHT, FLOOR)])
    lv.box(0.0, -0.48, 0.6, -0.45, material="ice", name="shelf")
    lv.box(0.02, -0.45, 0.12, -0.25, material="ice", dynamic=1, name="ice block")
    lv.box(0.35, -0.45, 0.5, -0.38, material="wood", burnable=1, name="woodpile")
    lv.target(0.42, -0.36)
    lv.hut(0.53, -0.45)
    lv.basin(0.9, 0.0, 0.28, 0.05, wall=0.02, material="Stone", name="lift")
    lv.box(1.06, FLOOR, 1.09, 0.4, material="steel", name="rail", layer=0)
    lv.target(0.9, 0.02)
    lv.hut(1.22, FLOOR)
    lv.dude(-0.6, FLOOR + 0.1)
    plan = (Plan(bias=-0.03).aim_at(0.22, -0.42)
            .sweeps([(0.48, -0.4, 70), (0.22, -0.42, 70), (1.06, -0.66, 34), (1.22, -0.66, 70), (1.06, -0.66, 70)])
            .aim_at(0.9, -0.34).wait(64).spray(120))
    rocks, falling = lua_rocks([(1.0, 0.2, 1.2, 0.27, -0.405), (3.0, 1.3, 1.2, 1.13, -0.645)])
    script = lua("""The summit: the lift rides up and down, the mountain shakes and
                 burning rocks fall by the first hut and beside the second; the
                 camera points out the second hut.""",
                 rocks, lua_lift(0.9, -0.45, 0.3) + falling,
                 once=[(0.05, ["shakeCamera(0.6)", "zoomCamera(0.3, 1.2, -0.6)"])])
    return lv, plan, script


LEVELS = [level01, level02, level03, level04, level05, level06, level07, level08, level09,
          level10, level11, level12]


def main():
    for number, make in enumerate(LEVELS, 1):
        lv, plan, script = make()
        if "spawnRock" in script:
            lv.material(ROCK_MATERIAL)
        lv.write(os.path.join(ROOT, "data", "worlds", "3", "level%02d.xml" % number))
        with open(os.path.join(ROOT, "data", "worlds", "3", "level%02d.lua" % number), "w") as f:
            f.write(script)
        solutions = os.path.join(ROOT, "tests", "game", "solutions", "3")
        os.makedirs(solutions, exist_ok=True)
        with open(os.path.join(solutions, "level%02d.txt" % number), "w") as f:
            f.write(plan.text(inspect.cleandoc(make.__doc__)))


if __name__ == "__main__":
    main()
