#!/usr/bin/env python3
"""The file indexes in the program code's comments stay true.

A header's opening comment may name the files of its module or folder
("implemented in client_state.cpp, ..."), and a folder's README may list its
headers: every file so named must exist. A header whose opening comment holds
a table of the folder's sources (a line "Index ...:" followed by lines
"//   name.cpp   what it holds") must name every source of its folder.

Usage: tools/check_indexes.py   (exit status 1 and a line per fault when an
index is wrong)
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM_DIRS = ("shared", "lumivo", "vantrel", "tabrix", "orbisk")
SKIPPED = ("tests", "fuzz", "bench", "fonts")
FILE_NAME = re.compile(r"(?<![\w./-])((?:[\w-]+/)*[\w-]+\.(?:cpp|hpp))\b")
TABLE_ROW = re.compile(r"^//\s+((?:[\w-]+/)*[\w-]+\.cpp)\s")


def opening_comment(path):
    """The comment lines at the top of a header, before its first code."""
    lines = []
    with open(path, errors="replace") as f:
        for line in f:
            s = line.strip()
            if s.startswith("#pragma") or not s:
                if lines and not s:
                    lines.append("//")
                continue
            if not s.startswith("//"):
                break
            lines.append(s)
    return lines


def exists(folder, name):
    """Found beside the header, above it, from the root, or, written short,
    anywhere in the same program ("model.hpp" of another folder)."""
    base = folder
    while True:
        if os.path.exists(os.path.join(base, name)):
            return True
        if base == ROOT or len(base) <= len(ROOT):
            break
        base = os.path.dirname(base)
    top = os.path.join(ROOT, os.path.relpath(folder, ROOT).split(os.sep)[0])
    for d, dirs, files in os.walk(top):
        dirs[:] = [x for x in dirs if x not in SKIPPED]
        if os.path.join(d, os.path.basename(name)).endswith(os.sep + name) and os.path.basename(name) in files:
            return True
    return False


def check_header(path, faults):
    folder = os.path.dirname(path)
    rel = os.path.relpath(path, ROOT)
    comment = opening_comment(path)
    for line in comment:
        for name in FILE_NAME.findall(line):
            if not exists(folder, name):
                faults.append(f"{rel}: names {name}, which is not there")
    in_table, listed = False, set()
    for line in comment:
        if re.match(r"^//\s*Index\b.*:\s*$", line):
            in_table = True
            continue
        if in_table:
            m = TABLE_ROW.match(line)
            if m:
                listed.add(m.group(1))
            elif line.strip() != "//" or listed:
                in_table = False
    if listed:
        sources = sorted(f for f in os.listdir(folder) if f.endswith(".cpp"))
        for source in sources:
            if source not in listed:
                faults.append(f"{rel}: its index leaves out {source}")


def check_readme(path, faults):
    folder = os.path.dirname(path)
    rel = os.path.relpath(path, ROOT)
    with open(path, errors="replace") as f:
        for name in re.findall(r"`([\w/-]+\.(?:cpp|hpp))`", f.read()):
            if not exists(folder, name):
                faults.append(f"{rel}: names {name}, which is not there")


def main():
    faults = []
    for top in PROGRAM_DIRS:
        for d, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs[:] = sorted(x for x in dirs if x not in SKIPPED)
            for f in sorted(files):
                if f.endswith(".hpp"):
                    check_header(os.path.join(d, f), faults)
                elif f == "README.md":
                    check_readme(os.path.join(d, f), faults)
    for fault in faults:
        print(f"index: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
