#!/usr/bin/env python3
"""Prints where a build's time went, from its .ninja_log: the slowest objects and the total
compile and link seconds (summed over jobs, so they compare across -j values). Only the
last run of each output counts, as ninja itself keeps it.

usage: scripts/build-times.py [BUILD_DIR] [--top N]
"""
import argparse
import os
import sys


def read_log(path):
    # The log appends a line per run; a later line for the same output replaces the earlier.
    last = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 5:
                continue
            start, end, _mtime, output, command_hash = parts[:5]
            last[output] = (int(start), int(end), command_hash)
    return last


def is_link(output):
    # Libraries, and programs: a file name without an extension outside the generated files.
    base = os.path.basename(output)
    if base.endswith((".a", ".so")):
        return True
    return "." not in base and "_autogen" not in output and base != "timestamp"


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build", nargs="?", default=os.environ.get("DRAVIK_BUILD_DIR", os.path.join(top, "build")))
    ap.add_argument("--top", type=int, default=10)
    args = ap.parse_args()
    path = os.path.join(args.build, ".ninja_log")
    if not os.path.exists(path):
        sys.exit(f"no {path}: build first")
    runs = read_log(path)

    # One command may write several outputs (a link writes the program and nothing else,
    # moc writes several files): count each command once.
    commands = {}
    for output, (start, end, command_hash) in runs.items():
        commands.setdefault((command_hash, start, end), []).append(output)

    compile_s = link_s = other_s = 0.0
    objects = []
    for (_, start, end), outputs in commands.items():
        seconds = (end - start) / 1000.0
        name = min(outputs)
        if any(o.endswith(".o") for o in outputs):
            compile_s += seconds
            objects.append((seconds, name))
        elif any(is_link(o) for o in outputs):
            link_s += seconds
        else:
            other_s += seconds

    objects.sort(reverse=True)
    print(f"The {min(args.top, len(objects))} slowest of {len(objects)} objects:")
    for seconds, name in objects[:args.top]:
        print(f"  {seconds:8.1f} s  {name}")
    print(f"compile {compile_s:9.1f} s  ({compile_s / 60:.1f} min)")
    print(f"link    {link_s:9.1f} s  ({link_s / 60:.1f} min)")
    print(f"other   {other_s:9.1f} s  (moc, generated files, copies)")


if __name__ == "__main__":
    main()
