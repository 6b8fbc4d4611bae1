#!/usr/bin/python3
"""Runs every data generator, then tells whether what they wrote is what the
repository holds: each file under data/, the recorded solutions, the fuzz
corpus and regressions, and the game's header of the impact sound sets
(game/world/ContactSoundSets.h) that differs from git's copy, or is new, is
listed, and the exit status is 1 when there is any.

    /usr/bin/python3 tools/regenerate_data.py [--jobs N]

The generators run as modules from tools/ (so that datagen, materials and
the levels package import without path set-up), in three rounds: the shared
data (the HUD's placeholder levels fill only gaps, so it goes before the
levels), then the levels and their hint pictures, then the fuzz corpus,
which copies data files. Every generator is deterministic (the Ogg files too: a fixed stream
serial and no comments), so a clean checkout comes out unchanged.
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import time

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(TOOLS)

ROUNDS = [
    ["gen_runtime_data", "gen_hud_data", "gen_loading_data", "gen_world_data", "gen_world_art",
     "gen_body_data", "gen_actor_data", "gen_fire_data", "gen_fluid_data", "gen_dude_data",
     "gen_truck_data", "gen_script_data", "gen_music"],
    ["levels.world1", "levels.world2", "levels.world3", "levels.world4",
     "levels.world1_art", "levels.world2_art", "levels.world3_art", "levels.world4_art"],
    ["gen_fuzz_corpus"],
]

# What the generators write, as git paths from the repository root.
OUTPUTS = ["data", "tests/game/solutions", "tests/fuzz/corpus", "tests/fuzz/regressions",
           "game/world/ContactSoundSets.h"]


def run(module):
    """Runs one generator; its name, seconds taken and failure text (None when it worked)."""
    start = time.monotonic()
    done = subprocess.run([sys.executable, "-m", module], cwd=TOOLS, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    failure = None if done.returncode == 0 else "exit %d\n%s" % (done.returncode, done.stdout)
    return module, time.monotonic() - start, failure


def git(*args):
    return subprocess.run(["git", "-C", ROOT] + list(args), stdout=subprocess.PIPE, text=True,
                          check=True).stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jobs", type=int, default=4, help="generators run at once (default 4)")
    options = parser.parse_args()

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for modules in ROUNDS:
            for module, seconds, failure in pool.map(run, modules):
                print("%-22s %6.1f s%s" % (module, seconds, "  FAILED" if failure else ""))
                if failure:
                    failed.append((module, failure))
    for module, failure in failed:
        print("\n%s: %s" % (module, failure), file=sys.stderr)

    changed = git("status", "--porcelain", "--untracked-files=all", "--", *OUTPUTS)
    if changed:
        print("\nThe generated files differ from the checked-in ones:")
        print(changed, end="")
        print(git("diff", "--stat", "--", *OUTPUTS), end="")
    else:
        print("\nEvery generated file matches the checked-in copy.")
    return 1 if failed or changed else 0


if __name__ == "__main__":
    sys.exit(main())
