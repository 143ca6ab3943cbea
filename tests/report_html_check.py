#!/usr/bin/env python3
"""Checks the results report's web page: it parses as well-formed HTML (every element closed
in order), holds no script, one chart per pupil, shows hostile names as text, and has the class
grid of one row per pupil with each score shaded by its step; where Chromium is installed, the
grid is read back from the page as Chromium builds it."""
import re
import shutil
import subprocess
import sys
import tempfile
from html.parser import HTMLParser

VOID = {"meta", "br", "img", "hr", "link", "input"}


class Checker(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.errors, self.text = [], [], []
        self.counts = {}
        self.style = ""
        self.grid = []  # rows of [class, text] cells of the class grid

    def handle_starttag(self, tag, attrs):
        self.counts[tag] = self.counts.get(tag, 0) + 1
        attrs_d = dict(attrs)
        if tag == "table" and attrs_d.get("class") == "grid":
            self.in_grid = True
        if getattr(self, "in_grid", False):
            if tag == "tr":
                self.grid.append([])
            if tag in ("td", "th") and self.grid:
                self.grid[-1].append([attrs_d.get("class"), ""])
        for name, _ in attrs:
            if name.startswith("on"):
                self.errors.append(f"event handler attribute {name} on <{tag}>")
        if tag not in VOID:
            self.stack.append((tag, self.getpos()))

    def handle_startendtag(self, tag, attrs):
        self.counts[tag] = self.counts.get(tag, 0) + 1

    def handle_endtag(self, tag):
        if tag == "table":
            self.in_grid = False
        if not self.stack or self.stack[-1][0] != tag:
            self.errors.append(f"</{tag}> at line {self.getpos()[0]} closes "
                               f"{self.stack[-1] if self.stack else 'nothing'}")
            return
        self.stack.pop()

    def handle_data(self, data):
        if getattr(self, "in_grid", False) and self.grid and self.grid[-1] and \
                self.stack and self.stack[-1][0] in ("td", "th"):
            self.grid[-1][-1][1] += data
        if self.stack and self.stack[-1][0] == "style":
            self.style += data
        self.text.append(data)


def main():
    binary, fixture = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        out = f"{tmp}/report.html"
        run = subprocess.run([binary, "--report", fixture, "--html", out],
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"--report --html exited {run.returncode}: {run.stderr}")
        if run.stdout:
            sys.exit(f"--html wrote to the terminal too: {run.stdout!r}")
        page = open(out, encoding="utf-8").read()
        dom = chromium_dom(out)
    c = Checker()
    c.feed(page)
    c.close()
    errors = c.errors
    if c.stack:
        errors.append(f"elements never closed: {c.stack}")
    if not page.startswith("<!DOCTYPE html>"):
        errors.append("no doctype")
    if c.counts.get("script"):
        errors.append("the page has a script")
    if c.counts.get("b"):
        errors.append("a pupil's name became markup")
    pupils = c.counts.get("section", 0)
    if pupils != 3 or c.counts.get("svg", 0) != pupils:
        errors.append(f"{pupils} pupils and {c.counts.get('svg', 0)} charts; 3 of each expected")
    if "@media print" not in c.style:
        errors.append("no print style")
    text = "".join(c.text)
    for shown in ['<b>Bob</b> & "co"', "A Rainy <Saturday>", "=cmd|' /C calc'!A0"]:
        if shown not in text:
            errors.append(f"{shown!r} is not shown as text")
    errors += grid_errors(c.grid, pupils)
    if dom is not None:
        built = Checker()
        built.feed(dom)
        if built.grid != c.grid:
            errors.append(f"Chromium builds another grid: {built.grid} for {c.grid}")
    if errors:
        sys.exit("\n".join(errors))


def grid_errors(grid, pupils):
    """One header row, a row per pupil of as many cells; a score's shade is its step of 25."""
    errors = []
    if len(grid) != pupils + 1:
        return [f"the class grid has {len(grid)} rows for {pupils} pupils"]
    width = len(grid[0])
    for row in grid[1:]:
        if len(row) != width:
            errors.append(f"a grid row of {len(row)} cells under {width} headings: {row}")
        for cls, text in row[1:]:
            m = re.fullmatch(r"(\d+)\*?", text)
            want = f"g{min(int(m.group(1)) // 25, 4)}" if m else None
            if cls != want:
                errors.append(f"the cell {text!r} is shaded {cls}, not {want}")
    return errors


def chromium_dom(path):
    """The page as Chromium builds it, or None without Chromium."""
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser:
        return None
    run = subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu",
                          "--dump-dom", f"file://{path}"],
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0 or "<table" not in run.stdout:
        sys.exit(f"Chromium could not show the page ({run.returncode}): {run.stderr[-500:]}")
    return run.stdout


main()
