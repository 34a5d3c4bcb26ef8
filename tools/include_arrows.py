#!/usr/bin/env python3
"""Prints the include arrows between the core's folders.

The core's folders stand in one order, lowest first (LAYERS below): a file may
include headers of its own folder and of the folders below it. An include
line that points up the order is counted, and with --list printed, so that a
folder README can name each kind that is left and why.

    python3 tools/include_arrows.py            # arrows between folders, up count
    python3 tools/include_arrows.py --list     # every up-pointing include line
    python3 tools/include_arrows.py --sub      # arrows between second-level folders

Run it from anywhere in the checkout; it reads Source/ as text.
"""
import argparse
import collections
import os
import re
import sys

# Lowest first. The cloth solver (Cloth/Solver) is a library of its own below
# the core and is checked apart: it may include the maths and nothing else.
LAYERS = ["Math", "Common", "Ingredient", "Avatar", "GuiBase", "PatternEditor", "Cloth", "WindowTools", "Document"]
SOLVER = "Cloth/Solver"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder(path, depth):
    """The folder of a path relative to Source/, at the given depth."""
    parts = path.split("/")[:-1]
    if parts[:2] == ["Cloth", "Solver"]:
        return SOLVER
    return "/".join(parts[:depth]) if parts else ""


def include_lines(source_root):
    for root, _, files in os.walk(source_root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, source_root).replace(os.sep, "/")
            with open(full, encoding="utf-8", errors="replace") as stream:
                for number, line in enumerate(stream, 1):
                    match = INCLUDE.match(line)
                    if match and "/" in match.group(1):
                        yield rel, number, match.group(1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--list", action="store_true", help="print every up-pointing include line")
    parser.add_argument("--sub", action="store_true", help="arrows between second-level folders too")
    args = parser.parse_args()

    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    source_root = os.path.join(top, "Source")
    rank = {name: i for i, name in enumerate(LAYERS)}
    arrows = collections.Counter()
    sub_arrows = collections.Counter()
    up_lines = []
    solver_lines = []
    for rel, number, target in include_lines(source_root):
        if not os.path.exists(os.path.join(source_root, target)):
            continue
        src, dst = folder(rel, 1), folder(target, 1)
        if args.sub:
            s2, d2 = folder(rel, 2), folder(target, 2)
            if s2 != d2:
                sub_arrows[(s2, d2)] += 1
        if src == SOLVER or dst == SOLVER:
            if src == SOLVER and dst not in (SOLVER, "Math"):
                solver_lines.append((rel, number, target))
            continue
        if src == dst or src not in rank or dst not in rank:
            continue
        arrows[(src, dst)] += 1
        if rank[dst] > rank[src]:
            up_lines.append((rel, number, target))

    print("include lines between folders (from -> to: count); ^ marks an arrow up the order")
    for (src, dst), count in sorted(arrows.items(), key=lambda item: (rank[item[0][0]], rank[item[0][1]])):
        mark = "^" if rank[dst] > rank[src] else " "
        print(f"  {mark} {src:>13} -> {dst:<13} {count:5}")
    if args.sub:
        print("include lines between second-level folders")
        for (src, dst), count in sorted(sub_arrows.items()):
            print(f"    {src:>28} -> {dst:<28} {count:5}")
    both = sum(1 for a in LAYERS for b in LAYERS
               if rank[a] < rank[b] and arrows[(a, b)] and arrows[(b, a)])
    files = len({rel for rel, _, _ in up_lines})
    if args.list:
        for rel, number, target in up_lines:
            print(f"up: Source/{rel}:{number}: {target}")
    for rel, number, target in solver_lines:
        print(f"solver: Source/{rel}:{number}: {target}")
    print(f"up-pointing include lines: {len(up_lines)} from {files} files; "
          f"folder pairs that include each other both ways: {both}")
    print(f"solver include lines outside the solver and the maths: {len(solver_lines)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
