"""The lessons of a folder as one JSON object of file names and texts, for the page to fetch
when it is asked for them (?lessons=uk), so that a first visit sends none of them.

Usage: bundle_lessons.py FOLDER OUT.json
"""
import json
import pathlib
import re
import sys


def main(folder, out):
    names = sorted(p.name for p in pathlib.Path(folder).iterdir()
                   if re.fullmatch(r"(LEARN\.([1-9]|1[0-9]|20)|APPLY\.([1-9]|10))", p.name))
    files = {name: (pathlib.Path(folder) / name).read_bytes().decode("latin-1") for name in names}
    # The page reads it as text and may put it inside a script element: no "</" may stand in it.
    text = json.dumps(files, ensure_ascii=True, separators=(",", ":")).replace("</", "<\\/")
    pathlib.Path(out).parent.mkdir(parents=True, exist_ok=True)
    pathlib.Path(out).write_text(text + "\n", encoding="ascii")


if __name__ == "__main__":
    main(*sys.argv[1:])
