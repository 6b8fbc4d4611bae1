#!/usr/bin/python3
"""Writes contact sheets of the game for a person to look at: the first frame
of play of every level (one sheet a world, in the order of its world file)
and every menu page.

    tools/contact_sheet.py [--build BUILD] [--out FOLDER]

Levels are drawn by the real program (dribbo --headless --level ...), once
the truck has driven in; the menu pages by the HUD's page test, which shows
each page in turn. Needs a built tree (tools/setup.sh).
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
# The truck drives in over the first hundred frames of play (from frame 20).
LEVEL_FRAME = 130
THUMB = (512, 384)
LABEL = 36


def levels_of(world):
    text = open(os.path.join(ROOT, "data", "worlds", str(world), "world.xml")).read()
    return [f for f in re.findall(r'<level[^>]*file="([^"]*)"', text) if f != "back"]


def run_level(program, level, folder):
    env = dict(os.environ, ALSOFT_DRIVERS="null", DRIBBO_ROOT=ROOT, XDG_DATA_HOME=os.path.join(folder, "home"))
    subprocess.run([program, "--headless", "--workers", "0", "--level", level, "--frames", str(LEVEL_FRAME + 1),
                    "--out", folder, "--every", str(LEVEL_FRAME)],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return os.path.join(folder, "frame_%06d.png" % LEVEL_FRAME)


def menu_pages(build, folder):
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, ALSOFT_DRIVERS="null", DRIBBO_HUD_FRAMES=folder)
    subprocess.run([os.path.join(build, "game_tests"), "--gtest_filter=HudTest.EveryPageIsDrawnInsideTheScreen"],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    order = ["main_menu", "world_2", "world_3", "world_4", "options", "more", "play_overlay", "pause", "failed",
             "cleared"]
    return [(name, os.path.join(folder, name + ".png")) for name in order
            if os.path.exists(os.path.join(folder, name + ".png"))]


def sheet(entries, columns, path):
    font = ImageFont.truetype(FONT, 24)
    rows = (len(entries) + columns - 1) // columns
    out = Image.new("RGB", (columns * THUMB[0], rows * (THUMB[1] + LABEL)), (40, 40, 40))
    draw = ImageDraw.Draw(out)
    for i, (label, image) in enumerate(entries):
        x = (i % columns) * THUMB[0]
        y = (i // columns) * (THUMB[1] + LABEL)
        thumb = Image.open(image).convert("RGB").resize(THUMB, Image.LANCZOS)
        out.paste(thumb, (x, y + LABEL))
        draw.text((x + 8, y + 4), label, font=font, fill=(255, 255, 255))
    out.save(path)
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", default=os.path.join(ROOT, "contact-sheet"))
    args = parser.parse_args()
    program = os.path.join(args.build, "dribbo")
    if not os.access(program, os.X_OK):
        sys.exit("contact_sheet: no program at %s; build first (tools/setup.sh)" % program)
    os.makedirs(args.out, exist_ok=True)

    with tempfile.TemporaryDirectory() as scratch:
        jobs = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            for world in range(1, 5):
                for level in levels_of(world):
                    name = os.path.splitext(os.path.basename(level))[0]
                    folder = os.path.join(scratch, "w%d_%s" % (world, name))
                    jobs[(world, level)] = pool.submit(run_level, program, level, folder)
            pages = menu_pages(args.build, os.path.join(scratch, "pages"))
        written = [sheet(pages, 4, os.path.join(args.out, "menus.png"))]
        for world in range(1, 5):
            entries = [("%d-%d  %s" % (world, i + 1, os.path.basename(level)), jobs[(world, level)].result())
                       for i, level in enumerate(levels_of(world))]
            written.append(sheet(entries, 4, os.path.join(args.out, "world%d.png" % world)))
    for path in written:
        print(path)


if __name__ == "__main__":
    main()
