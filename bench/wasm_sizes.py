#!/usr/bin/env python3
"""Where the bytes of the page's WebAssembly are: each source file's functions (from the program
as served but with its functions' names, quillby_named.wasm, and the symbols of the web build's
objects) and the kinds of data, each with what it costs the gzip of the whole: the gzip of everything less the gzip
of everything without it (zlib at level 9, within a few percent of the served zopfli .gz).
What the optimiser inlined counts where it landed; functions no object defines (the C and C++
libraries, templates made where they are used) are counted by kind.

Usage: bench/wasm_sizes.py BUILD_WEB SOURCE_DIR [ROWS]   (bench/wasm_sizes.sh builds and runs it)"""
import os
import re
import subprocess
import sys
import zlib


def leb(b, i):
    r = s = 0
    while True:
        x = b[i]
        i += 1
        r |= (x & 0x7F) << s
        s += 7
        if x < 0x80:
            return r, i


def sections(b):
    i = 8
    while i < len(b):
        sid = b[i]
        n, i = leb(b, i + 1)
        yield sid, b[i:i + n]
        i += n


def skip_limits(s, j):
    flags, j = leb(s, j)
    _, j = leb(s, j)
    if flags & 1:
        _, j = leb(s, j)
    return j


def module(path):
    """Function bodies by index (after the imported ones), their names, and the data segments."""
    b = open(path, "rb").read()
    imported, bodies, names, data = 0, [], {}, []
    for sid, s in sections(b):
        if sid == 2:
            count, j = leb(s, 0)
            for _ in range(count):
                for _ in range(2):
                    n, j = leb(s, j)
                    j += n
                kind = s[j]
                j += 1
                if kind == 0:
                    imported += 1
                    _, j = leb(s, j)
                elif kind == 1:
                    j = skip_limits(s, j + 1)
                elif kind == 2:
                    j = skip_limits(s, j)
                else:
                    j += 2
        elif sid == 10:
            count, j = leb(s, 0)
            for _ in range(count):
                n, j = leb(s, j)
                bodies.append(s[j:j + n])
                j += n
        elif sid == 11:
            count, j = leb(s, 0)
            for _ in range(count):
                flags, j = leb(s, j)
                if flags == 0:
                    j += 1
                    _, j = leb(s, j)
                    j += 1
                n, j = leb(s, j)
                data.append(s[j:j + n])
                j += n
        elif sid == 0:
            n, j = leb(s, 0)
            if s[j:j + n] != b"name":
                continue
            j += n
            while j < len(s):
                kind = s[j]
                n, j = leb(s, j + 1)
                end = j + n
                if kind == 1:
                    count, j = leb(s, j)
                    for _ in range(count):
                        idx, j = leb(s, j)
                        n, j = leb(s, j)
                        names[idx] = s[j:j + n].decode("utf-8", "replace")
                        j += n
                j = end
    return [(names.get(imported + k, ""), body) for k, body in enumerate(bodies)], data


def bare(name):
    """A function's name without its arguments, namespaces of the library and clone marks."""
    name = re.sub(r"std::__2::", "std::", name)
    name = re.sub(r"\.\d+$|\(\.\d+\)$", "", name)
    depth, out = 0, []
    for ch in name:  # drop what is inside parentheses and angle brackets, the arguments
        if ch in "(<":
            depth += 1
        elif ch in ")>":
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return "".join(out).strip()


def defined_in(objects_dir, source):
    """Each bare function name the web build's objects define, to its source file."""
    owner = {}
    for root, _, files in os.walk(objects_dir):
        for f in files:
            if not f.endswith(".o"):
                continue
            path = os.path.join(root, f)
            rel = re.sub(r"^.*?\.dir/", "", os.path.relpath(path, objects_dir))[:-2]
            out = subprocess.run(["emnm", "-C", "--defined-only", path], capture_output=True,
                                 text=True).stdout
            for line in out.splitlines():
                parts = line.split(" ", 2)
                if len(parts) == 3 and parts[1] in "tTwW":
                    owner.setdefault(bare(parts[2]), rel)
    return owner


def library_kind(name):
    if name.startswith("std::") or "std::__2" in name:
        return "(C++ library and its templates)"
    if re.match(r"^[a-z_][a-z0-9_]*$", name) and ("_" not in name[1:] or name.startswith("__")):
        return "(C library)"
    return "(C library)" if name in ("emmalloc_free", "dlmalloc") else "(other, no object)"


def group_of(path):
    if path.startswith("("):
        return path
    if path.startswith("generated/"):
        return "generated (" + os.path.basename(path) + ")"
    return os.path.dirname(path) or path


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build, source = sys.argv[1:3]
    rows = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    funcs, data = module(os.path.join(build, "quillby_named.wasm"))
    names = [n for n, _ in funcs]
    demangled = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True,
                               text=True).stdout.split("\n")
    owner = defined_in(os.path.join(build, "CMakeFiles"), source)
    pieces = []  # (what, group, bytes)
    for (name, body), dn in zip(funcs, demangled):
        b = bare(dn)
        path = owner.get(b) or library_kind(b)
        pieces.append((path, group_of(path), body))
    lesson_dir = os.path.join(source, "LESSONS")
    lessons = b"\0".join(open(os.path.join(lesson_dir, f), "rb").read() for f in os.listdir(lesson_dir))
    for seg in data:
        kind = "(data: strings and tables)"
        text = seg.strip(b"\0")
        if len(text) > 16 and all(part in lessons for part in text.split(b"\0") if part):
            kind = "(data: the built-in lessons)"
        elif seg.count(b"\x00") < len(seg) // 8 and len(seg) > 1000 and b"\x7c\xc6" in seg:
            kind = "(data: the PC's font)"
        pieces.append((kind, kind, seg))
    everything = b"".join(p[2] for p in pieces)
    whole = len(zlib.compress(everything, 9))
    served = os.path.join(build, "web", "quillby.wasm.gz")

    def cost(key, index):
        kept = b"".join(p[2] for p in pieces if p[index] != key)
        return whole - len(zlib.compress(kept, 9))

    def table(index, title, limit):
        raw = {}
        for p in pieces:
            raw[p[index]] = raw.get(p[index], 0) + len(p[2])
        top = sorted(raw, key=lambda k: -raw[k])[:limit]
        print(f"\n{title}: bytes in the module, and what each costs its gzip")
        for key in sorted(top, key=lambda k: -cost(k, index)):
            print(f"  {cost(key, index) / 1000:6.1f} kB gz  {raw[key] / 1000:6.1f} kB  {key}")

    print(f"quillby.wasm's code and data: {len(everything) / 1000:.1f} kB, {whole / 1000:.1f} kB "
          f"gzipped apart from the rest of the module (the served quillby.wasm.gz: "
          f"{os.path.getsize(served) / 1000:.1f} kB)")
    table(1, "By folder", 40)
    table(0, "By source file, the largest", rows)
    top = sorted(pieces[:len(funcs)], key=lambda p: -len(p[2]))[:15]
    print("\nThe largest functions")
    for (path, _, body), name in zip(top, [demangled[funcs.index(next(f for f in funcs if f[1] is p[2]))] for p in top]):
        print(f"  {len(body) / 1000:6.1f} kB  {bare(name)[:70]}  ({path})")


if __name__ == "__main__":
    main()
