#!/usr/bin/env python3
"""Finds files of our own that need each other through their includes.

A file pair (X.h with X.cpp) needs another when either of its files includes
that one's header. Two pairs that need each other, directly or around a
longer circle, make a reader go round in circles; the only circles we keep
are an owner and what it owns, listed below. Prints every other circle and
exits 1 when there is one.

    python3 tools/include_cycles.py
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["engine/src", "game", "platform", "link"]
# Where an include is looked up, as the build's include paths have it.
INCLUDE_ROOTS = ["", "engine/src"]

# Owner and owned: each pair needs the other by design.
OWNED = {
    frozenset({"engine/src/script/VuScript", "engine/src/script/VuScriptLibraries"}),
    frozenset({"game/scripting/Scripting", "game/scripting/ScriptResource"}),
    frozenset({"game/fluid/Fluid", "game/fluid/FluidHash"}),
    frozenset({"game/world/Body", "game/world/Handle"}),
    # The link's globals are its objects, built in one place in one order.
    frozenset({"link/LkGlobals", "link/Bonjour"}),
    frozenset({"link/LkGlobals", "link/LkIo"}),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def pairs():
    """Each file pair of ours and the pairs whose headers it includes."""
    needs = {}
    for folder in FOLDERS:
        for dirpath, _, names in os.walk(os.path.join(ROOT, folder)):
            for name in names:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), ROOT)
                pair = os.path.splitext(path)[0]
                with open(os.path.join(ROOT, path), encoding="utf-8") as f:
                    text = f.read()
                found = needs.setdefault(pair, set())
                for included in INCLUDE.findall(text):
                    for base in INCLUDE_ROOTS:
                        candidate = os.path.normpath(os.path.join(base, included))
                        if os.path.isfile(os.path.join(ROOT, candidate)):
                            found.add(os.path.splitext(candidate)[0])
                            break
                found.discard(pair)
    return needs


def circles(needs):
    """Strongly connected groups of more than one pair (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in needs.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(needs):
        if v not in index:
            visit(v)
    return groups


def main():
    needs = pairs()
    bad = []
    for group in circles(needs):
        members = set(group)
        # Every edge inside the group must be one of an owned pair.
        edges = [(a, b) for a in group for b in sorted(needs[a] & members)]
        stray = [(a, b) for a, b in edges if frozenset({a, b}) not in OWNED]
        if stray:
            bad.append((group, stray))
    for group, stray in bad:
        print("include_cycles: these files need each other: " + ", ".join(group))
        for a, b in stray:
            print("    %s includes %s" % (a, b))
    if bad:
        return 1
    print("include_cycles: no circle of includes but an owner and what it owns")
    return 0


if __name__ == "__main__":
    sys.exit(main())
