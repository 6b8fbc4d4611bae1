"""Recorded solutions written from a short plan instead of by hand: raise
or lower the boom, turn the nozzle to an angle, spray for a while, sweep
the aim while spraying. The plan keeps track of the frame and of where
the nozzle points, and writes the touches the game's solution replay
reads (world units, "<frame> down|move|up <slot> <x> <y>").

The nozzle's place is known only roughly here (NOZZLE_X and the boom's
height): an aim drag is a turn around the nozzle, pressed far from it, so
that a small error in that place turns the aim by little.
"""

import math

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
    def __init__(self, start=110):
        self.frame = start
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

    def _aim_steps(self, slot, angle, frames):
        x, y = self._nozzle()
        a0 = self.angle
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
        return math.atan(t)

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

    def text(self, note=""):
        head = ["# " + line for line in note.strip().splitlines()] if note else []
        return "\n".join(head + self.lines) + "\n"
