#!/usr/bin/env python3
"""Header weights: how many project headers each header brings in, and how
many translation units reach each header.

A header that pulls half the engine into every file including it makes every
change to that half rebuild those files; this walk shows where that happens.
It follows the `#include "..."` lines as the compiler would find them (the
including file's folder, the repository root, tests/ for the test support),
whatever preprocessor conditions surround them, so it counts the worst case.

  tools/header_weights.py [--root DIR] [--top N] [--reach] [--max N]

  --top N    list the N heaviest headers (default 20)
  --reach    list the headers reached by the most translation units instead
  --max N    fail, naming each one, if an engine header (outside tests/,
             bench/ and examples/) brings in more than N project headers;
             the headers of STILL_HEAVY are held at their own ceilings
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".cpp", ".cc")
HEADER_SUFFIXES = (".h", ".hpp")
SKIPPED_FOLDERS = {"build", ".git", "third_party"}
NOT_ENGINE = ("tests/", "bench/", "examples/")

# Headers still over the cap, each held at what it brings in today so that
# it only gets lighter. Lower a ceiling whenever a header gets lighter; drop
# the row once it is under the cap.
STILL_HEAVY = {}


def project_files(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(s for s in subfolders
                               if s not in SKIPPED_FOLDERS and not s.startswith("."))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES + HEADER_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def direct_includes(root, path, known):
    """The project files `path` includes, each found as the compiler would."""
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
        for line in text:
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            for base in (os.path.dirname(path), "", "tests"):
                candidate = os.path.normpath(os.path.join(base, name))
                if candidate in known:
                    found.append(candidate)
                    break
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--top", type=int, default=20)
    parser.add_argument("--reach", action="store_true")
    parser.add_argument("--max", type=int)
    options = parser.parse_args()
    root = os.path.abspath(options.root)

    files = list(project_files(root))
    known = set(files)
    edges = {path: direct_includes(root, path, known) for path in files}

    closure = {}

    def brought_in(path):
        # Iterative walk: include chains can be long, and cycles guarded by
        # include guards must not loop.
        if path in closure:
            return closure[path]
        seen = set()
        stack = list(edges[path])
        while stack:
            item = stack.pop()
            if item in seen or item == path:
                continue
            seen.add(item)
            if item in closure:
                seen |= closure[item] - {path}
            else:
                stack.extend(edges[item])
        closure[path] = seen
        return seen

    headers = [f for f in files if f.endswith(HEADER_SUFFIXES)]
    sources = [f for f in files if f.endswith(SOURCE_SUFFIXES)]
    engine_sources = [f for f in sources if not f.startswith(NOT_ENGINE)]
    engine_headers = [h for h in headers if not h.startswith(NOT_ENGINE)]

    weight = {h: len(brought_in(h)) for h in headers}
    reach = {h: 0 for h in headers}
    engine_reach = {h: 0 for h in headers}
    for source in sources:
        for h in brought_in(source):
            if h in reach:
                reach[h] += 1
                if not source.startswith(NOT_ENGINE):
                    engine_reach[h] += 1

    api_sources = [s for s in sources if s.startswith("script_api/")]
    api_weights = [len(brought_in(s)) for s in api_sources]
    print(f"{len(sources)} translation units ({len(engine_sources)} engine), "
          f"{len(headers)} headers ({len(engine_headers)} engine)")
    print(f"engine headers over 30: {sum(weight[h] > 30 for h in engine_headers)}, "
          f"heaviest {max(weight[h] for h in engine_headers)}")
    if api_weights:
        print(f"script_api translation units bring in {sum(api_weights) / len(api_weights):.1f} "
              f"project headers on average, {max(api_weights)} at most")

    if options.reach:
        print("\nreached by   engine  all  header")
        ranked = sorted(headers, key=lambda h: (-reach[h], h))[:options.top]
        for h in ranked:
            print(f"            {engine_reach[h]:6} {reach[h]:4}  {h}")
    else:
        print("\nbrings in  header")
        ranked = sorted(engine_headers, key=lambda h: (-weight[h], h))[:options.top]
        for h in ranked:
            print(f"{weight[h]:9}  {h}")

    if options.max is not None:
        def ceiling(h):
            return max(options.max, STILL_HEAVY.get(h, 0))

        heavy = sorted(h for h in engine_headers if weight[h] > ceiling(h))
        for h in heavy:
            print(f"{h}: brings in {weight[h]} project headers (at most {ceiling(h)})",
                  file=sys.stderr)
        return 1 if heavy else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
