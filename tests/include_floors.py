#!/usr/bin/env python3
"""The floors of the house, checked on the include lines of the tree.

docs/architecture.md's table of floors says what each library folder uses.
Every `#include "FOLDER/..."` in a floor's sources must name its own floor or
one its row's "Uses" column names ("everything above": every row above it);
SDL2, libmpg123 and emscripten's headers only compat/ includes. Prints each
include that reaches up, one line each, and exits 1 when there is any.

Usage: include_floors.py SOURCE_DIR
"""
import os
import re
import sys

SOURCES = (".cpp", ".h", ".c")
PLATFORM_HEADERS = re.compile(r'^\s*#\s*include\s*[<"](SDL2?/|SDL[_.]|mpg123\.h|emscripten)')
FLOOR_INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z0-9_]+)/')


def floors_table(root):
    """[(floor, set of floors it uses)] in the table's order."""
    rows = []
    with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as document:
        for line in document:
            match = re.match(r"^\| `([a-z]+)/` \|.*\| ([^|]*) \|\s*$", line)
            if match:
                rows.append((match.group(1), match.group(2)))
    names = [name for name, _ in rows]
    table = []
    for index, (name, uses) in enumerate(rows):
        if "everything above" in uses:
            allowed = set(names[:index])
        else:
            # "tools/cli" names the floor tools; words outside the table (SDL2, GL) are not floors.
            allowed = {word.split("/")[0] for word in re.findall(r"[a-z]+(?:/[a-z]+)?", uses)} & set(names)
        table.append((name, allowed))
    return table


def main():
    if len(sys.argv) != 2:
        print("usage: include_floors.py SOURCE_DIR", file=sys.stderr)
        return 2
    root = sys.argv[1]
    table = floors_table(root)
    if len(table) < 2:
        print("include_floors: no table of floors in docs/architecture.md", file=sys.stderr)
        return 1
    floors = {name for name, _ in table}
    faults = []
    checked = 0
    for floor, allowed in table:
        for folder, _, files in os.walk(os.path.join(root, floor)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(folder, name)
                place = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        if PLATFORM_HEADERS.match(line) and floor != "compat":
                            faults.append(f"{place}:{number}: {line.strip()}: only compat/ includes the platform")
                        match = FLOOR_INCLUDE.match(line)
                        if not match:
                            continue
                        checked += 1
                        used = match.group(1)
                        if used in floors and used != floor and used not in allowed:
                            faults.append(f"{place}:{number}: {line.strip()}: {floor}/ does not use {used}/ "
                                          f"(docs/architecture.md: {floor}/ uses {', '.join(sorted(allowed)) or 'nothing'})")
    for fault in faults:
        print(fault)
    if checked == 0:
        print("include_floors: no include lines found", file=sys.stderr)
        return 1
    print(f"include_floors: {checked} include lines of {len(table)} floors, {len(faults)} reaching up")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
