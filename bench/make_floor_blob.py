#!/usr/bin/env python3
"""Writes the floor program's blob (bench/win/floor_writer.cpp) for a real-PE payload folder
of make_real_payload.py: the unpacked tree (FOLDER/tree, below the roaming application data
folder) and the player's two programs (below Documents\\Ludrin), folders before their files.

    make_floor_blob.py FOLDER OUT"""
import pathlib
import struct
import sys

APP_DATA, DOCUMENTS = 0, 1


def record(kind: int, root: int, name: str, data: bytes = b"") -> bytes:
    encoded = name.encode("utf-16-le")
    head = struct.pack("<BBH", kind, root, len(encoded) // 2) + encoded
    return head if kind == 0 else head + struct.pack("<Q", len(data)) + data


def main() -> int:
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    tree = folder / "tree"
    parts = []
    for path in sorted(tree.rglob("*"), key=lambda p: (len(p.relative_to(tree).parts), str(p))):
        name = str(path.relative_to(tree)).replace("/", "\\")
        if path.is_dir():
            parts.append(record(0, APP_DATA, name))
    for path in sorted(tree.rglob("*")):
        if path.is_file():
            name = str(path.relative_to(tree)).replace("/", "\\")
            parts.append(record(1, APP_DATA, name, path.read_bytes()))
    parts.append(record(0, DOCUMENTS, "Ludrin"))
    for program in ("LUD.exe", "Ludrin.exe"):
        parts.append(record(1, DOCUMENTS, "Ludrin\\" + program, (folder / program).read_bytes()))
    out.write_bytes(b"".join(parts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
