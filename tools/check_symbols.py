#!/usr/bin/env python3
"""Fails when a library of ours takes from the system a symbol that only
Linux or glibc has, or one of the Linux stand-in's (EGL, SDL, X11).

The engine, game and link libraries build for the device too, where only
POSIX and the device's own frameworks are there; platform/linux/ alone may
know it runs on Linux. nm -u lists what each object file of a library needs
from outside; every such symbol is matched against the patterns of
tools/linux_only_symbols.txt.

  tools/check_symbols.py LIBRARY.a...      (NM names another nm)
"""
import fnmatch
import os
import subprocess
import sys

LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "linux_only_symbols.txt")


def patterns():
    with open(LIST) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def undefined(library):
    """(object file, symbol) for every undefined symbol of the library."""
    listing = subprocess.run([os.environ.get("NM", "nm"), "-u", "-A", library],
                             check=True, capture_output=True, text=True).stdout
    found = []
    for line in listing.splitlines():
        # "libgame.a:Progression.cpp.o:                 U renameat2"
        where, _, rest = line.rpartition(" U ")
        if not rest:
            continue
        obj = where.split(":")[1] if where.count(":") >= 1 else where
        found.append((obj.strip(), rest.strip()))
    return found


def main():
    libraries = sys.argv[1:]
    if not libraries:
        print(__doc__, file=sys.stderr)
        return 2
    listed = patterns()
    offences = []
    checked = 0
    for library in libraries:
        symbols = undefined(library)
        checked += len(symbols)
        for obj, symbol in symbols:
            hit = next((p for p in listed if fnmatch.fnmatchcase(symbol, p)), None)
            if hit:
                offences.append("%s (%s) takes %s from the system (listed as %s)"
                                % (os.path.basename(library), obj, symbol, hit))
    names = ", ".join(os.path.basename(l) for l in libraries)
    if offences:
        for line in offences:
            print("symbols: " + line, file=sys.stderr)
        print("symbols: what builds for the device may call only what POSIX and the device "
              "offer (the list: %s)" % LIST, file=sys.stderr)
        return 1
    if checked == 0:
        print("symbols: nm found nothing to check in " + names, file=sys.stderr)
        return 1
    print("symbols: %d undefined symbols of %s checked, none Linux-only" % (checked, names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
