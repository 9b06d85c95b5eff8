#!/usr/bin/env python3
"""Compares what LibreOffice and pandoc read from exported documents with the
outline they came from. Called by check-docx-outside.sh with its work folder:
in.txt (kvtool export-text); outline.docx, bullets.docx (both with notes)
and bullets-only.docx (without); each converted by LibreOffice (.fodt) and
pandoc (.json)."""
import collections
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile

TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
TITLE = "Generated outline"
# Nine heading levels and nine list levels: level 9 is body text in an
# outline document and shares the deepest list level in a bulleted one.
MAX_HEADING_INDENT = 8
MAX_LIST_LEVEL = 8


def squeeze(text):
    return re.sub(r"\s+", "", text)


def read_items(path):
    """(level, text, note) of every item of kvtool's text form."""
    items = []
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if not line:
                continue
            body = line.lstrip("\t")
            level = len(line) - len(body)
            if body.startswith("+ ") and items:
                items[-1][1] += "\n" + body[2:]
            elif body.startswith("| ") and items:
                items[-1][2] += ("\n" if items[-1][2] else "") + body[2:]
            else:
                if body.startswith("\\"):
                    body = body[1:]
                items.append([level, body, ""])
    return items


def expected(items, mode, notes=True):
    """The paragraphs a reader should see: (kind, level, text). Kinds: H a
    heading of that level, P a paragraph at that list depth (0: no list)."""
    out = []
    if mode == "outline":
        out.append(("H", 1, TITLE))
        for level, text, note in items:
            out.append(("H", level + 1, text) if level <= MAX_HEADING_INDENT else ("P", 0, text))
            if note:
                out.append(("P", 0, note))
    else:
        out.append(("P", 0, TITLE))
        for level, text, note in items:
            out.append(("P", min(level, MAX_LIST_LEVEL) + 1, text))
            if note and notes:
                out.append(("P", 0, note))
    return out


def as_pandoc_nests(paragraphs):
    """pandoc nests list items relative to the list they start: a list that
    begins after a note at a deep level is a top-level list to it. The
    paragraphs as it should show them."""
    out = []
    stack = []
    for kind, depth, text in paragraphs:
        if kind != "P" or depth == 0:
            stack = []
            out.append((kind, depth, text))
            continue
        while stack and stack[-1] >= depth:
            stack.pop()
        stack.append(depth)
        out.append((kind, len(stack), text))
    return out


def libreoffice_paragraphs(path):
    body = ET.parse(path).getroot().find(f"{OFFICE}body/{OFFICE}text")
    out = []

    def walk(element, depth):
        for child in element:
            if child.tag == f"{TEXT}h":
                level = int(child.get(f"{TEXT}outline-level", "1"))
                text = "".join(child.itertext())
                if depth == 0:
                    out.append(("H", level, text))
                else:
                    # A bulleted item keeps the outline level of its list level.
                    out.append(("P", depth, text) if level == depth else (f"H{level}in", depth, text))
            elif child.tag == f"{TEXT}p":
                out.append(("P", depth, "".join(child.itertext())))
            elif child.tag == f"{TEXT}list":
                walk(child, depth + 1)
            else:
                walk(child, depth)

    walk(body, 0)
    return out


def pandoc_text(inlines):
    parts = []
    for inline in inlines:
        t = inline["t"]
        if t == "Str":
            parts.append(inline["c"])
        elif t in ("Space", "SoftBreak", "LineBreak"):
            parts.append(" ")
        elif t in ("Emph", "Strong", "Underline", "Strikeout", "SmallCaps", "Superscript", "Subscript"):
            parts.append(pandoc_text(inline["c"]))
        elif t == "Span":
            parts.append(pandoc_text(inline["c"][1]))
        elif t == "Quoted":
            q = '"' if inline["c"][0]["t"] == "DoubleQuote" else "'"
            parts.append(q + pandoc_text(inline["c"][1]) + q)
    return "".join(parts)


def pandoc_paragraphs(path):
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    out = []

    def walk(blocks, depth):
        for block in blocks:
            t = block["t"]
            if t == "Header":
                out.append(("H", block["c"][0], pandoc_text(block["c"][2])))
            elif t in ("Para", "Plain"):
                out.append(("P", depth, pandoc_text(block["c"])))
            elif t == "BulletList":
                for item in block["c"]:
                    walk(item, depth + 1)
            elif t == "OrderedList":
                for item in block["c"][1]:
                    walk(item, depth + 1)
            elif t == "Div":
                walk(block["c"][1], depth)
            elif t == "BlockQuote":
                walk(block["c"], depth)
            else:
                out.append((t, depth, ""))

    walk(doc["blocks"], 0)
    return out, doc.get("meta", {})


def compare(reader, mode, got, want):
    problems = []
    if len(got) != len(want):
        problems.append(f"{len(got)} paragraphs, expected {len(want)}")
    for i, (g, w) in enumerate(zip(got, want)):
        if g[0] != w[0] or g[1] != w[1] or squeeze(g[2]) != squeeze(w[2]):
            problems.append(f"paragraph {i + 1}: read {g[0]}{g[1]} {g[2][:40]!r}, expected {w[0]}{w[1]} {w[2][:40]!r}")
            break
    levels = collections.Counter(f"{kind}{level}" for kind, level, _ in got)
    summary = " ".join(f"{k}:{levels[k]}" for k in sorted(levels))
    status = "ok" if not problems else "FAILED"
    print(f"{reader:11} {mode:12} {status}: {len(got)} paragraphs ({summary})")
    for p in problems:
        print(f"    {p}")
    return not problems


def xmllint_parts(path):
    ok = True
    with zipfile.ZipFile(path) as z:
        for name in z.namelist():
            result = subprocess.run(["xmllint", "--noout", "-"], input=z.read(name), capture_output=True)
            if result.returncode != 0:
                print(f"xmllint {os.path.basename(path)} {name}: {result.stderr.decode(errors='replace')}")
                ok = False
    print(f"xmllint     {os.path.basename(path)[:-5]:12} {'ok' if ok else 'FAILED'}: {len(z.namelist())} parts")
    return ok


def main(work):
    items = read_items(os.path.join(work, "in.txt"))
    ok = True
    for mode in ("outline", "bullets", "bullets-only"):
        want = expected(items, mode.split("-")[0], notes=mode != "bullets-only")
        ok &= xmllint_parts(os.path.join(work, f"{mode}.docx"))
        ok &= compare("LibreOffice", mode, libreoffice_paragraphs(os.path.join(work, f"{mode}.fodt")), want)
        got, meta = pandoc_paragraphs(os.path.join(work, f"{mode}.json"))
        ok &= compare("pandoc", mode, got, as_pandoc_nests(want))
        title = meta.get("title", {})
        if title and squeeze(pandoc_text(title.get("c", []))) != squeeze(TITLE):
            print(f"pandoc      {mode:12} FAILED: title {title}")
            ok = False
    print("check-docx-outside: " + ("all checks passed" if ok else "FAILED"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
