#!/usr/bin/env python3
"""The reading font's own file from the hex digits that cmake/reading_font.cmake writes: the
bytes for the served page, which fetches them when a pupil turns the font on, and the same in
base64 for the one-file page, which holds them inside.

Usage: font_file.py FONT.hex OUT.bin OUT.b64"""
import base64
import sys


def main(hex_path, bin_path, b64_path):
    with open(hex_path, encoding="ascii") as f:
        data = bytes.fromhex(f.read().strip())
    if data[:4] != b"QRF1":
        sys.exit(f"font_file.py: {hex_path} is not the reading font's file")
    with open(bin_path, "wb") as f:
        f.write(data)
    with open(b64_path, "w", encoding="ascii") as f:
        f.write(base64.b64encode(data).decode("ascii"))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
