#!/usr/bin/python3
"""Which fires of a world's levels the truck's stream can hit straight on,
and which only water that runs or drips there can reach: a design check
that throws single drops from the nozzle's whole range of heights and
angles (no pressure, no flow) and sees what each one strikes first.

    cd tools && /usr/bin/python3 -m levels.reach [world module, default world1]
"""

import importlib
import math
import sys


SPEED = 0.05           # world units per step as the drop leaves the nozzle
GRAVITY = 0.001        # added every step
NOZZLE_X = -1.0        # about where the nozzle stands over the truck
NOZZLE_RISE = (0.30, 1.41)   # nozzle above the chassis pivot, boom folded to stretched
PIVOT_ABOVE_GROUND = 0.065
HIT = 0.08             # a drop this near a fire puts water on it


def world_outline(body):
    x, y = body.settings.get("pos", (0.0, 0.0))
    a = body.settings.get("rot", 0.0)
    c, s = math.cos(a), math.sin(a)
    return [(x + c * px - s * py, y + s * px + c * py) for px, py in body.outline]


def inside(point, polygon):
    x, y = point
    hit = False
    for i in range(len(polygon)):
        (x0, y0), (x1, y1) = polygon[i - 1], polygon[i]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def ground_under(polygons, x):
    y = 0.0
    while y > -1.0 and not any(inside((x, y), p) for p in polygons):
        y -= 0.005
    return y


def flight(start, angle, polygons, targets):
    """The index of the first fire the drop comes near before it strikes a
    body or leaves the view, or None."""
    x, y = start
    vx, vy = SPEED * math.cos(angle), SPEED * math.sin(angle)
    for _ in range(400):
        x, y = x + vx, y + vy
        vy -= GRAVITY
        for i, (tx, ty) in enumerate(targets):
            if (x - tx) ** 2 + (y - ty) ** 2 < HIT * HIT:
                return i
        if abs(x) > 1.4 or y < -1.1 or any(inside((x, y), p) for p in polygons):
            return None
    return None


def check(level):
    polygons = [world_outline(b) for b in level.bodies]
    pivot = ground_under(polygons, -1.1) + PIVOT_ABOVE_GROUND
    hit = set()
    for h in range(12):
        rise = NOZZLE_RISE[0] + (NOZZLE_RISE[1] - NOZZLE_RISE[0]) * h / 11
        for a in range(-60, 80, 2):
            i = flight((NOZZLE_X, pivot + rise), math.radians(a), polygons, level.targets)
            if i is not None:
                hit.add(i)
    return ["direct" if i in hit else "indirect" for i in range(len(level.targets))]


def main():
    name = sys.argv[1] if len(sys.argv) > 1 else "world1"
    world = importlib.import_module("levels." + name)
    for number, make in enumerate(world.LEVELS, 1):
        print("level%02d %s" % (number, " ".join(check(make()))))


if __name__ == "__main__":
    main()
