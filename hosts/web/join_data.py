#!/usr/bin/env python3
"""Joins the WebAssembly's data segments that lie close together, the zeros between them
written out: the optimiser splits the data at every run of zeros, which makes the file
smaller but its gzip larger. Only active segments at constant offsets in the one memory, as
emcc writes them, are joined; a module in any other form is copied as it is.

Usage: join_data.py IN.wasm OUT.wasm"""
import sys

# A longer run of zeros between two segments is left to the memory's own zeros.
LARGEST_GAP = 1024


def leb(data, i):
    value = shift = 0
    while True:
        byte = data[i]
        i += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, i


def uleb(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def sleb(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if (value == 0 and not byte & 0x40) or (value == -1 and byte & 0x40):
            out.append(byte)
            return bytes(out)
        out.append(byte | 0x80)


def read_segments(body):
    """The segments as (offset, bytes), or None for a form this does not join."""
    count, i = leb(body, 0)
    segments = []
    for _ in range(count):
        if body[i] != 0 or body[i + 1] != 0x41:  # active, memory 0, i32.const
            return None
        offset, i = leb(body, i + 2)  # an offset under 2**31 reads the same signed
        if offset >= 1 << 31 or body[i] != 0x0B:
            return None
        size, i = leb(body, i + 1)
        segments.append((offset, body[i:i + size]))
        i += size
    if i != len(body):
        return None
    ends = [offset + len(data) for offset, data in sorted(segments)]
    starts = sorted(offset for offset, _ in segments)
    if any(start < end for start, end in zip(starts[1:], ends)):
        return None  # overlapping segments: their order would matter
    return segments


def joined(segments):
    runs = []
    for offset, data in sorted(segments):
        if runs and offset - (runs[-1][0] + len(runs[-1][1])) in range(LARGEST_GAP + 1):
            start, run = runs[-1]
            run.extend(bytes(offset - start - len(run)))
            run.extend(data)
        else:
            runs.append((offset, bytearray(data)))
    body = bytearray(uleb(len(runs)))
    for offset, data in runs:
        body += b"\x00\x41" + sleb(offset) + b"\x0b" + uleb(len(data)) + data
    return bytes(body)


def main(source, target):
    wasm = open(source, "rb").read()
    out = bytearray(wasm[:8])
    data_count = False  # a data count section (bulk memory) would have to change too
    i = 8
    while i < len(wasm):
        start = i
        section = wasm[i]
        size, i = leb(wasm, i + 1)
        body = wasm[i:i + size]
        i += size
        data_count |= section == 12
        segments = read_segments(body) if section == 11 and not data_count else None
        if segments is None:
            out += wasm[start:i]
            continue
        body = joined(segments)
        out += bytes([11]) + uleb(len(body)) + body
    open(target, "wb").write(out)


if __name__ == "__main__":
    main(*sys.argv[1:3])
