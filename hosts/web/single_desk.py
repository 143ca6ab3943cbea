"""Puts the teacher's desk in one page that opens from a file: its script, and its WebAssembly
as base64, which the script compiles instead of fetching it (a page opened from a file may
fetch nothing), and the copyright and licence of the reading font that the WebAssembly draws. A page and its script in one file are of one build, which they name
"one-file", as the pupil's one-file page does.

Usage: python3 single_desk.py teacher.html quillby-desk.js quillby-desk.wasm NOTICE OUT.html
"""
import base64
import sys


def main():
    page_path, script_path, wasm_path, notice_path, out_path = sys.argv[1:6]
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    with open(script_path, encoding="utf-8") as f:
        script = f.read()
    with open(wasm_path, "rb") as f:
        wasm = base64.b64encode(f.read()).decode("ascii")
    with open(notice_path, encoding="utf-8") as f:
        notice = f.read()
    for path, text in ((script_path, script), (notice_path, notice)):
        if "</script" in text:
            sys.exit(f"{path} holds \"</script\" and cannot go inside the page")
    tag = '<script src="quillby-desk.js"></script>'
    if tag not in page:
        sys.exit(f"{page_path} has no {tag}")
    inside = (f'<script type="text/plain" id="reading-font-copyright">\n{notice}</script>\n'
              f'<script>window.quillbyDeskWasm = "{wasm}";</script>\n<script>\n{script}\n</script>')
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(page.replace(tag, inside).replace("@QUILLBY_BUILD@", "one-file"))


if __name__ == "__main__":
    main()
