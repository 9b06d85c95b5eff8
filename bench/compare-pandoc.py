#!/usr/bin/env python3
"""Times `kvtool export-docx` beside pandoc making a .docx of the same outline
written as Markdown, each run in a fresh process, and prints the medians.

    bench/compare-pandoc.py [--kvtool PATH] [--runs 5] [--sizes 10000,100000]

The outline is `kvtool gen N` (seed 1) without notes. As Markdown it is
headings for the outline document (levels below 6 as # to ######, deeper
ones as ######: Markdown has six) and nested "- " lists for the bulleted
one, each item's paragraphs joined by hard line breaks. The tool's time
includes loading the .kvo; pandoc's includes parsing the Markdown. Needs
pandoc."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def read_items(path):
    items = []
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if not line:
                continue
            body = line.lstrip("\t")
            level = len(line) - len(body)
            if body.startswith("+ ") and items:
                items[-1][1].append(body[2:])
            elif body.startswith("| "):
                continue
            else:
                items.append([level, [body[1:] if body.startswith("\\") else body]])
    return items


def escape(text):
    # Keep Markdown from reading the generated words as markup.
    return "".join("\\" + c if c in "\\`*_{}[]()#+-.!<>|~^$&" else c for c in text)


def markdown(title, items, mode):
    lines = [f"# {escape(title)}", ""] if mode == "outline" else [escape(title), ""]
    for level, paragraphs in items:
        texts = [escape(p) for p in paragraphs]
        if mode == "outline":
            lines += ["#" * min(level + 1, 6) + " " + " ".join(texts), ""]
        else:
            pad = "  " * level
            lines.append(pad + "- " + ("\\\n" + pad + "  ").join(texts))
    return "\n".join(lines) + "\n"


def median_seconds(command, runs, before=None):
    times = []
    for _ in range(runs):
        if before:
            before()
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--kvtool", default=os.path.join(root, "build/gcc/tools/kvtool/kvtool"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default="10000,100000")
    args = parser.parse_args()
    if not shutil.which("pandoc"):
        sys.exit("compare-pandoc: pandoc is not installed")
    work = tempfile.mkdtemp()
    try:
        print(f"{'items':>7} {'mode':8} {'kvtool s':>9} {'pandoc s':>9} {'ratio':>6}  (medians of {args.runs})")
        for n in [int(s) for s in args.sizes.split(",")]:
            kvo = os.path.join(work, f"in{n}.kvo")
            txt = os.path.join(work, f"in{n}.txt")
            subprocess.run([args.kvtool, "gen", str(n), kvo, "--seed", "1"], check=True)
            with open(txt, "w") as out:
                subprocess.run([args.kvtool, "export-text", kvo], check=True, stdout=out)
            items = read_items(txt)
            for mode in ("outline", "bullets"):
                md = os.path.join(work, f"in{n}-{mode}.md")
                with open(md, "w", encoding="utf-8") as f:
                    f.write(markdown("Generated outline", items, mode))
                ours = os.path.join(work, "ours.docx")
                theirs = os.path.join(work, "theirs.docx")

                def remove(path=ours):
                    if os.path.exists(path):
                        os.remove(path)

                command = [args.kvtool, "export-docx", kvo, ours] + (["--bullets"] if mode == "bullets" else [])
                t_ours = median_seconds(command, args.runs, remove)
                t_pandoc = median_seconds(["pandoc", "-f", "markdown", "-t", "docx", "-o", theirs, md], args.runs)
                print(f"{n:>7} {mode:8} {t_ours:9.3f} {t_pandoc:9.3f} {t_pandoc / t_ours:5.1f}x")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
