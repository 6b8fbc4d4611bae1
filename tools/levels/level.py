"""A level described in a few lines of Python, written as the game's level
file: the settings on the root, then materials, bodies, joints, handles,
targets, dudes, huts and lianas, in the order the game's reader needs them
(a material before the first body, bodies before the joints, handles and
huts that name or stand on them). Outlines are turned counter-clockwise,
numbers are written as the game writes them, and every path is data-relative.
"""

import math
import os
from xml.sax.saxutils import quoteattr

from materials import MATERIALS, texture_path

LEVEL_KEYS = ("background", "foreground", "script", "firespeed", "firegrow", "fluidconf",
              "amountwin", "amountloose")
BODY_KEYS = ("name", "dynamic", "hidden", "pos", "rot", "material", "density", "friction",
             "restitution", "texScale", "texOffset", "burnable", "layer", "thickness", "z")


def fmt(value):
    """A number as the game writes it: five decimals, trailing zeros cut to
    one, integers as integers."""
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, (tuple, list)):
        return " ".join(fmt(float(v)) for v in value)
    if isinstance(value, float):
        if value == 0:
            return "0.0"
        text = "%.5f" % value
        text = text.rstrip("0")
        if text.endswith("."):
            text += "0"
        return "0.0" if text in ("-0.0",) else text
    return str(value)


def signed_area(points):
    return 0.5 * sum(points[i][0] * points[(i + 1) % len(points)][1]
                     - points[(i + 1) % len(points)][0] * points[i][1] for i in range(len(points)))


def counter_clockwise(points):
    points = [(float(x), float(y)) for x, y in points]
    if len(points) < 3:
        raise ValueError("an outline needs three points")
    if signed_area(points) < 0:
        points.reverse()
    return points


class Body:
    def __init__(self, number, outline, settings):
        self.id = number
        self.outline = outline
        self.settings = settings


class Level:
    def __init__(self, world, **settings):
        """settings: any of the level keys; world picks the scenery."""
        unknown = set(settings) - set(LEVEL_KEYS)
        if unknown:
            raise ValueError("not level settings: %s" % sorted(unknown))
        self.settings = {
            "background": "data/gfx/worlds/%d/background.jpg" % world,
            "foreground": "data/gfx/worlds/%d/foreground.png" % world,
        }
        self.settings.update(settings)
        self.materials = []
        self.bodies = []
        self.joints = []
        self.handles = []
        self.targets = []
        self.dudes = []
        self.huts = []
        self.lianas = []

    # -------------------------------------------------------------- objects

    def material(self, name):
        if name not in MATERIALS:
            raise ValueError("unknown material %s" % name)
        if name not in self.materials:
            self.materials.append(name)

    def body(self, outline, pos=(0.0, 0.0), **settings):
        """A body from an outline in its own frame. Settings are body keys;
        its material is listed first when it is not yet."""
        unknown = set(settings) - set(BODY_KEYS)
        if unknown:
            raise ValueError("not body settings: %s" % sorted(unknown))
        settings = dict(settings)
        settings["pos"] = pos
        settings.setdefault("material", "wood")
        self.material(settings["material"])
        body = Body(len(self.bodies) + 1, counter_clockwise(outline), settings)
        self.bodies.append(body)
        return body

    def box(self, x0, y0, x1, y1, **settings):
        """An axis-aligned box given by its corners in the world, its origin
        at its centre (so that it turns about its middle)."""
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        hw, hh = abs(x1 - x0) / 2, abs(y1 - y0) / 2
        return self.body([(-hw, -hh), (hw, -hh), (hw, hh), (-hw, hh)], (cx, cy), **settings)

    def plank(self, x0, y0, x1, y1, thickness=0.04, **settings):
        """A straight plank or ramp from one end point to the other."""
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        half = math.hypot(x1 - x0, y1 - y0) / 2
        angle = math.atan2(y1 - y0, x1 - x0)
        settings.setdefault("rot", angle)
        t = thickness / 2
        return self.body([(-half, -t), (half, -t), (half, t), (-half, t)], (cx, cy), **settings)

    def ground(self, profile, bottom=-1.3, **settings):
        """The static land: a top line from left to right, filled down to
        bottom."""
        settings.setdefault("material", "grass")
        settings.setdefault("name", "ground")
        points = list(profile) + [(profile[-1][0], bottom), (profile[0][0], bottom)]
        return self.body(points, **settings)

    def basin(self, x, y, width, depth, wall=0.04, **settings):
        """A U-shaped trough: its floor's top at y, centred on x."""
        hw = width / 2
        outline = [(-hw - wall, -wall), (hw + wall, -wall), (hw + wall, depth), (hw, depth),
                   (hw, 0.0), (-hw, 0.0), (-hw, depth), (-hw - wall, depth)]
        return self.body(outline, (x, y), **settings)

    def joint(self, body0, body1, point0, point1):
        """A hinge; a body of None is the ground, whose anchor is in the world."""
        self.joints.append((body0, body1, point0, point1))

    def handle(self, body, pos=(0.0, 0.0)):
        self.handles.append((body, pos))

    def target(self, x, y):
        self.targets.append((x, y))

    def dude(self, x, y):
        self.dudes.append((x, y))

    def hut(self, x, y):
        """A hut whose bottom stands at (x, y)."""
        self.huts.append((x, y + 1.0 / 12))

    def liana(self, x, y, size=0.5, kind=0):
        self.lianas.append((x, y, size, kind))

    # -------------------------------------------------------------- writing

    def xml(self):
        lines = ["<level" + self._attrs([(k, self.settings[k]) for k in LEVEL_KEYS if k in self.settings]) + ">"]
        for name in self.materials:
            m = MATERIALS[name]
            lines.append("  <material" + self._attrs([("name", name), ("texture", texture_path(name)),
                                                      ("density", m.density), ("friction", m.friction),
                                                      ("restitution", m.restitution)]) + "/>")
        for body in self.bodies:
            attrs = [("id", body.id)] + [(k, body.settings[k]) for k in BODY_KEYS if k in body.settings]
            lines.append("  <body" + self._attrs(attrs) + ">")
            lines.append("    <shape>")
            for x, y in body.outline:
                lines.append("      <v>%s</v>" % fmt((x, y)))
            lines.append("    </shape>")
            lines.append("  </body>")
        for body0, body1, p0, p1 in self.joints:
            lines.append("  <joint" + self._attrs([("type", "revolute"), ("body0", body0.id if body0 else 0),
                                                   ("body1", body1.id if body1 else 0), ("point0", p0),
                                                   ("point1", p1)]) + "/>")
        for body, pos in self.handles:
            lines.append("  <handle" + self._attrs([("body", body.id), ("pos", pos)]) + "/>")
        for x, y in self.targets:
            lines.append("  <target" + self._attrs([("pos", (x, y))]) + "/>")
        for x, y in self.dudes:
            lines.append("  <dude" + self._attrs([("pos", (x, y))]) + "/>")
        for x, y in self.huts:
            lines.append("  <hut" + self._attrs([("pos", (x, y))]) + "/>")
        for x, y, size, kind in self.lianas:
            lines.append("  <liana" + self._attrs([("pos", (x, y)), ("size", float(size)), ("type", int(kind))]) + "/>")
        lines.append("</level>")
        return "\n".join(lines) + "\n"

    @staticmethod
    def _attrs(pairs):
        seen = set()
        text = ""
        for key, value in pairs:
            if key in seen:
                raise ValueError("attribute %s twice" % key)
            seen.add(key)
            text += " %s=%s" % (key, quoteattr(fmt(value)))
        return text

    def write(self, path):
        for key in ("background", "foreground", "script"):
            value = self.settings.get(key, "")
            if value and (os.path.isabs(value) or not value.startswith("data/")):
                raise ValueError("%s must be a data-relative path: %s" % (key, value))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(self.xml())
