#!/usr/bin/python3
"""How forgiving each level's recorded solution is: every drag of the
solution (aim, boom, handles) ends a little higher or lower, every spray is
held half as long again (as a player who misses keeps spraying), the level
is played again in the game tests' harness, and the table shows whether it
still clears and with how many drops. A level that only clears with the
recorded touch to the hundredth is too fussy for a finger.

    /usr/bin/python3 tools/levels/tolerance.py [--offsets A,B,...] [--jobs N] BUILD_DIR [world/levelNN ...]

BUILD_DIR holds game_tests (a Release build); the levels default to all,
the offsets to -0.04,-0.02,0.02,0.04 (about two and a half degrees of aim
at the most), the runs at once to the processor count. The game tests
replay world 1's runs with drags 0.04 off either way as a level proof.
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOLUTIONS = os.path.join(ROOT, "tests", "game", "solutions")
OFFSETS = (-0.04, -0.02, 0.02, 0.04)   # world units at the drag's end
LONGER = 1.5                             # sprays held this much longer
SETTLE_FRAMES = 1200


def read_steps(path):
    steps = []
    for line in open(path):
        line = line.split("#")[0].split()
        if len(line) == 5:
            steps.append([int(line[0]), line[1], int(line[2]), float(line[3]), float(line[4])])
    return steps


def shifted(steps, dy):
    """Every drag (a down followed by moves) ends dy higher, the shift
    growing along the drag so that it stays a smooth stroke."""
    out = [list(s) for s in steps]
    i = 0
    while i < len(out):
        if out[i][1] == "down":
            j = i + 1
            while j < len(out) and out[j][1] == "move" and out[j][2] == out[i][2]:
                j += 1
            moves = j - i - 1
            if moves > 0:
                for k in range(1, moves + 1):
                    out[i + k][4] += dy * k / moves
                if j < len(out) and out[j][1] == "up" and out[j][2] == out[i][2]:
                    out[j][4] += dy
            i = j
        else:
            i += 1
    return out


def held_longer(steps, factor):
    """Every touch without moves (a press of the spray button) is held
    factor times as long, the later steps moving on by the added frames."""
    out = []
    delay = 0
    i = 0
    while i < len(steps):
        s = list(steps[i])
        s[0] += delay
        out.append(s)
        following = steps[i + 1] if i + 1 < len(steps) else None
        if s[1] == "down" and following and following[1] == "up" and following[2] == s[2]:
            extra = int((following[0] - steps[i][0]) * (factor - 1.0))
            delay += extra
            up = list(following)
            up[0] += delay
            out.append(up)
            i += 2
            continue
        i += 1
    return out


def play(build, level, steps):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        for s in steps:
            f.write("%d %s %d %.4f %.4f\n" % tuple(s))
        name = f.name
    env = dict(os.environ, DRIBBO_ROOT=ROOT, ALSOFT_DRIVERS="null",
               DRIBBO_TRY_LEVEL=level, DRIBBO_TRY_SOLUTION=name,
               DRIBBO_TRY_FRAMES=str(max(s[0] for s in steps) + SETTLE_FRAMES))
    try:
        text = subprocess.run([os.path.join(build, "game_tests"), "--gtest_filter=ContentSolutionTry.*"],
                              env=env, cwd=ROOT, capture_output=True, text=True).stdout
    finally:
        os.unlink(name)
    m = re.search(r"outcome: state (-?\d+) cleared (-?\d+) failed (-?\d+) used (\d+) score (\d+)", text)
    if not m:
        return "?"
    cleared, failed, score = int(m.group(2)), int(m.group(3)), int(m.group(5))
    if cleared >= 0:
        return "%d" % score
    return "F" if failed >= 0 else "-"


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--offsets", default=",".join("%g" % dy for dy in OFFSETS),
                        help="where the drags end, world units off, comma-separated")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(), help="levels played at once")
    parser.add_argument("build")
    parser.add_argument("levels", nargs="*")
    options = parser.parse_args()
    offsets = [float(dy) for dy in options.offsets.split(",")]
    build = os.path.abspath(options.build)
    names = options.levels or sorted("%s/%s" % (w, f[:-4]) for w in os.listdir(SOLUTIONS)
                                     for f in os.listdir(os.path.join(SOLUTIONS, w)) if f.endswith(".txt"))
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for name in names:
            steps = read_steps(os.path.join(SOLUTIONS, name + ".txt"))
            level = "data/worlds/%s.xml" % name
            for dy in offsets:
                jobs[(name, dy)] = pool.submit(play, build, level, held_longer(shifted(steps, dy), LONGER))
        print("drops when every drag ends off by (world units) and sprays are held %.1f times as long;"
              " F failed, - still burning at the end" % LONGER)
        print("%-10s" % "level" + "".join("%7.2f" % dy for dy in offsets))
        for name in names:
            print("%-10s" % name + "".join("%7s" % jobs[(name, dy)].result() for dy in offsets))


if __name__ == "__main__":
    main()
