#!/usr/bin/env python3
"""Runs every test binary of a build once as a whole, each in one process.

ctest gives every test a process of its own, so a test that leaves state
behind (a global set, a seam not put back) never meets the tests after it
there. Here it does. The binaries, their environment and their level proofs
(label "proof", left out: they run under ctest) come from ctest's own list,
so a new suite or proof needs no change here.

  tools/whole_suites.py BUILD_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def suites(build):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    found = {}
    for test in json.loads(listing)["tests"]:
        command = test.get("command")
        if not command:
            continue
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        suite = found.setdefault(command[0], {"env": props.get("ENVIRONMENT", []), "proofs": []})
        if "proof" in props.get("LABELS", []):
            suite["proofs"] += [arg[len("--gtest_filter="):] for arg in command
                                if arg.startswith("--gtest_filter=")]
    return found


def main():
    build = sys.argv[1]
    logs = tempfile.mkdtemp(prefix="dribbo-whole-")
    running = []
    for binary, suite in sorted(suites(build).items()):
        env = dict(os.environ)
        env.update(entry.split("=", 1) for entry in suite["env"])
        args = [binary, "--gtest_brief=1"]
        if suite["proofs"]:
            args.append("--gtest_filter=-" + ":".join(suite["proofs"]))
        log_path = os.path.join(logs, os.path.basename(binary) + ".log")
        log = open(log_path, "w")
        running.append((binary, log_path, subprocess.Popen(args, env=env, stdout=log, stderr=subprocess.STDOUT)))
        log.close()
    failed = 0
    for binary, log_path, process in running:
        status = process.wait()
        with open(log_path) as log:
            lines = log.read().splitlines()
        summary = [line for line in lines if line.startswith("[  PASSED  ]") or line.startswith("[  FAILED  ]")]
        print("whole suite %s: %s" % (os.path.basename(binary), "; ".join(summary[:1]) or "exit %d" % status))
        if status != 0:
            failed += 1
            print("\n".join(lines[-80:]), file=sys.stderr)
    if failed:
        print("whole suites: %d failed; their logs are in %s" % (failed, logs), file=sys.stderr)
        return 1
    shutil.rmtree(logs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
