#!/usr/bin/python3
"""Fails on an include inside src/ that points up the floors: a folder includes only the folders listed
before it in FLOORS, and cli and ui never include each other. Prints each offender as
'file:line -> header' and exits 1 when there is one."""
import os
import re
import sys

FLOORS = ["core", "model", "numerics", "files", "import", "charts", "project", "operations", "events",
          "patterns", "actions", "statistics", "field", "services", "app", "cli", "ui"]
RANK = {name: i for i, name in enumerate(FLOORS)}
INCLUDE = re.compile(r'^\s*#\s*include\s+"(([^"/]+)/[^"]*)"')


def offenders(src):
    for folder, _, files in os.walk(src):
        top = os.path.relpath(folder, src).split(os.sep)[0]
        if top == ".":
            continue
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                continue
            path = os.path.join(folder, name)
            if top not in RANK:
                yield f"{path}: folder '{top}' has no floor"
                break
            with open(path, errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or m.group(2) not in RANK or m.group(2) == top:
                        continue
                    target = m.group(2)
                    if RANK[target] > RANK[top] or {top, target} == {"cli", "ui"}:
                        yield f"{path}:{number} -> {m.group(1)}"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
    bad = list(offenders(os.path.join(root, "src")))
    for b in bad:
        print(b)
    print(f"includes that point up: {len(bad)}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
