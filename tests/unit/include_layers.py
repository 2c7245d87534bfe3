#!/usr/bin/env python3
"""The shape of the source tree: includes run from higher layers to lower ones, no folder
depends on itself through another, and no two files of a folder include each other, even
through a third. In the archive reader, whose parts are many small units of one component,
no two units (a header with its sources) do either. Prints every offence and exits 1 when
there is one."""

import os
import re
import sys

# Lower numbers are lower layers; a file may include its own layer or a lower one.
LAYERS = {
    "bytes": 0,
    "hash": 0,
    "platform": 1,
    "store": 2,
    "zip": 2,
    "ui": 3,
    "app": 4,
    "app/win32": 5,
    "tools": 6,
}
# Folders held to acyclic units, not only acyclic files.
UNIT_FOLDERS = {"zip"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    """The folder that owns a file: src/<x>, src/platform/<x>, src/ui/<x>, app/win32, tools."""
    parts = path.split("/")
    if parts[0] == "tools":
        return "tools"
    if parts[1] in ("platform", "ui") and len(parts) > 3:
        return "/".join(parts[1:3])
    if parts[1] == "app" and len(parts) > 3 and parts[2] == "win32":
        return "app/win32"
    return parts[1]


def unit_of(path):
    """A header and its sources are one unit: x.hpp, x.cpp, x_win32.cpp, x_posix.cpp."""
    stem = os.path.splitext(path)[0]
    return re.sub(r"_(win32|posix)$", "", stem)


def layer_of(folder):
    return LAYERS.get(folder, LAYERS.get(folder.split("/")[0]))


def sources(root):
    for top in ("src", "tools"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".cpp", ".hpp")):
                    yield os.path.relpath(os.path.join(folder, name), root)


def includes(root, path):
    """The project files a source includes, as paths from the root."""
    with open(os.path.join(root, path), encoding="utf-8") as f:
        text = f.read()
    for name in INCLUDE.findall(text):
        for candidate in (os.path.join("src", name), os.path.join(os.path.dirname(path), name)):
            if os.path.isfile(os.path.join(root, candidate)):
                yield os.path.normpath(candidate)
                break


def cycles(graph):
    """One cycle through each strongly connected set of more than one node (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in graph.get(node, ()):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.append(top)
                if top == node:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main(root):
    offences = []
    files, folders = {}, {}
    for path in sources(root):
        own = folder_of(path)
        targets = list(includes(root, path))
        node = unit_of if own in UNIT_FOLDERS else (lambda p: p)
        files.setdefault(node(path), set()).update(
            node(t) for t in targets if folder_of(t) == own and node(t) != node(path))
        for target in targets:
            other = folder_of(target)
            if other == own:
                continue
            folders.setdefault(own, set()).add(other)
            if layer_of(other) > layer_of(own):
                offences.append(f"{path} includes {target}: {other} is above {own}")
    for group in cycles(folders):
        offences.append("folders that depend on each other: " + ", ".join(group))
    for group in cycles(files):
        offences.append("files or units that include each other: " + ", ".join(group))
    for offence in offences:
        print(offence)
    print(f"{len(files)} files and units checked, {len(offences)} offences")
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
