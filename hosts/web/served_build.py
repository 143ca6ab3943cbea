#!/usr/bin/env python3
"""Makes the served folder from the linked files: each file marked with the build it belongs
to, and the service worker given the build's list of files with their sizes and SHA-256
digests (name: [size, digest, 1 when a start needs it]), by which it keeps only whole files of
its own build.

The build is named by a digest of the files as linked. index.html and the scripts carry the
name where their text holds @QUILLBY_BUILD@, each WebAssembly file in a custom section of its
own (quillby-build), so that the page can tell files of two builds apart before it runs them.
sw.js, the worker, gets the name and the list (@QUILLBY_FILES@); it is not in the list itself,
as the browser fetches it anew to look for a new build. With --gzip ZOPFLI, each served file
gets a .gz beside it.

The folder is made beside OUT and then put in its place, so that a server of OUT sends the old
build or the new one, never some of each.

Usage: served_build.py LINKED_DIR OUT_DIR [--gzip ZOPFLI]"""
import hashlib
import json
import os
import shutil
import subprocess
import sys

from join_data import uleb

# The files a start needs, then those fetched when the page first asks for them (the app's
# manifest and icon, the teachers' checker, a learning platform's side, the British lessons,
# the reading font and its copyright and licence); the worker keeps both kinds.
START = ['index.html', 'quillby.js', 'quillby.wasm']
LATER = ['manifest.webmanifest', 'quillby.svg', 'quillby-check.js', 'quillby-check.wasm',
         'quillby-platform.js', 'lessons-uk.json', 'reading-font.bin', 'reading-font-copyright.txt']
# The teacher's desk, beside the pupil's page and not in its worker's list, which every pupil's
# first visit fetches: the desk has a worker of its own (desk-sw.js) that keeps what it fetches.
DESK = ['teacher.html', 'quillby-desk.js', 'quillby-desk.wasm', 'desk-sw.js']
WORKER = 'sw.js'
# The files whose text names the build; the worker's also holds the list, in a string that
# the list replaces, quotes and all.
NAMED = ['index.html', 'quillby.js', 'quillby-check.js', 'quillby-platform.js', 'teacher.html',
         'quillby-desk.js', WORKER]
MARK = b'@QUILLBY_BUILD@'
LIST_MARKS = [b"'@QUILLBY_FILES@'", b'"@QUILLBY_FILES@"']
SECTION = b'quillby-build'
# Hex digits of each file's SHA-256 in the list: 128 bits, far past any chance of a wrong file
# matching, at half the bytes in the worker.
DIGEST = 32


def with_build(name, data, build):
    """The file as served: the build's name in its text, or in a custom section at the end of
    a WebAssembly module."""
    if name.endswith('.wasm'):
        if data[:4] != b'\0asm':
            sys.exit(f'served_build.py: {name} is not a WebAssembly module')
        payload = uleb(len(SECTION)) + SECTION + build
        return data + b'\0' + uleb(len(payload)) + payload
    if name in NAMED and MARK not in data:
        sys.exit(f'served_build.py: {name} does not hold {MARK.decode()}')
    return data.replace(MARK, build)


def main():
    args = sys.argv[1:]
    zopfli = None
    if len(args) == 4 and args[2] == '--gzip':
        zopfli = args[3]
        args = args[:2]
    if len(args) != 2:
        sys.exit(__doc__)
    linked, out = args
    served = START + LATER
    inputs = {}
    for name in served + [WORKER] + DESK:
        with open(os.path.join(linked, name), 'rb') as f:
            inputs[name] = f.read()
    whole = hashlib.sha256()
    for name in served + [WORKER] + DESK:
        whole.update(name.encode() + b'\0' + hashlib.sha256(inputs[name]).digest())
    build = whole.hexdigest()[:16].encode()

    stage = out + '.new'
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(stage)
    files = {}
    for name in served:
        data = with_build(name, inputs[name], build)
        with open(os.path.join(stage, name), 'wb') as f:
            f.write(data)
        files[name] = [len(data), hashlib.sha256(data).hexdigest()[:DIGEST], int(name in START)]
    worker = with_build(WORKER, inputs[WORKER], build)
    listed = json.dumps(files, separators=(',', ':')).encode()
    if not any(mark in worker for mark in LIST_MARKS):
        sys.exit('served_build.py: sw.js does not hold the list\'s place, \'@QUILLBY_FILES@\'')
    for mark in LIST_MARKS:
        worker = worker.replace(mark, listed)
    with open(os.path.join(stage, WORKER), 'wb') as f:
        f.write(worker)
    for name in DESK:
        with open(os.path.join(stage, name), 'wb') as f:
            f.write(with_build(name, inputs[name], build))

    if zopfli:
        jobs = [subprocess.Popen([zopfli, '--gzip', os.path.join(stage, name)])
                for name in served + [WORKER] + DESK]
        if any(job.wait() for job in jobs):
            sys.exit('served_build.py: zopfli failed')

    old = out + '.old'
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(out):
        os.rename(out, old)
    os.rename(stage, out)
    shutil.rmtree(old, ignore_errors=True)


if __name__ == '__main__':
    main()
