#!/usr/bin/env python3
"""The functions that can be on the stack while the page waits, from the program's direct call
graph (wasm-opt --print-call-graph): every caller, near or far, of the two places that call on
through a pointer to code that waits, the PC's sleep (the host's wait) and the help shown for F1.
Asyncify is told to make these unwind and only these; one pattern a line, by the bare name, so
that a copy or a clone the optimiser makes is taken too.

Usage: wait_callers.py GRAPH.dot OUT.txt"""
import re
import sys

ROOTS = re.compile(r"sleep_until|took_help")


def bare(name):
    name = name.replace("\\20", " ").replace("\\28", "(").replace("\\29", ")").replace("\\2c", ",")
    name = name.replace("(anonymous namespace)::", "")
    return re.sub(r"\(.*", "", name).split("::")[-1]


def main(graph, out):
    callers = {}
    for line in open(graph, encoding="utf-8"):
        m = re.match(r'\s*"(.*)" -> "(.*)"; // call', line)
        if m:
            callers.setdefault(m.group(2), set()).add(m.group(1))
    names = set(callers) | {c for s in callers.values() for c in s}
    todo = [n for n in names if ROOTS.search(n)]
    if len(todo) < 2:
        sys.exit("wait_callers.py: the PC's sleep or the help's call is not in " + graph)
    seen = set(todo)
    while todo:
        for c in callers.get(todo.pop(), ()):
            if c not in seen:
                seen.add(c)
                todo.append(c)
    with open(out, "w", encoding="utf-8") as f:
        for name in sorted({bare(n) for n in seen}):
            f.write("*" + name + "*\n")


if __name__ == "__main__":
    main(*sys.argv[1:3])
