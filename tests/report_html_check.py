#!/usr/bin/env python3
"""Checks the results report's web page: it parses as well-formed HTML (every element closed
in order), holds no script, one chart per pupil, and shows hostile names as text."""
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

    def handle_starttag(self, tag, attrs):
        self.counts[tag] = self.counts.get(tag, 0) + 1
        for name, _ in attrs:
            if name.startswith("on"):
                self.errors.append(f"event handler attribute {name} on <{tag}>")
        if tag not in VOID:
            self.stack.append((tag, self.getpos()))

    def handle_startendtag(self, tag, attrs):
        self.counts[tag] = self.counts.get(tag, 0) + 1

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1][0] != tag:
            self.errors.append(f"</{tag}> at line {self.getpos()[0]} closes "
                               f"{self.stack[-1] if self.stack else 'nothing'}")
            return
        self.stack.pop()

    def handle_data(self, data):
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
    if errors:
        sys.exit("\n".join(errors))


main()
