#!/usr/bin/env python3
"""Fails when a file outside a qt/ folder includes Qt or a header of a qt/ folder.

The computational core (every subsystem's files outside its qt/ folder) builds
and is tested without Qt; only the thin layer in the qt/ folders may use it.
Prints each offending include as FILE: LINE.
"""
import os
import re
import sys

FOLDERS = ["app", "curves", "archive", "plot", "ui", "output", "dialogs"]
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^>"]+)[>"]', re.M)


def offending_includes(root):
    for folder in FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs[:] = [d for d in dirs if d != "qt"]
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for quote, target in INCLUDE.findall(f.read()):
                        if (quote == "<" and re.match(r"Q[A-Za-z]", target)) or "/qt/" in "/" + target:
                            yield os.path.relpath(path, root), target


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = list(offending_includes(os.path.abspath(root)))
    for path, target in found:
        print(f"{path}: includes {target} outside a qt/ folder")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
