#!/usr/bin/env python3
"""check-doc-links.py on a small tree whose broken links are known: GitHub's
slugs (Japanese, punctuation, code, repeated headings), links in code that
are not links, and each kind of broken link, reported by line.

Usage: doc_links_test.py CHECK_DOC_LINKS
"""
import os
import subprocess
import sys
import tempfile

README = """# Tovrik

See [the guide](docs/guide.md), [its setup](docs/guide.md#set-up-the-key),
[the second Notes](docs/guide.md#notes-1) and [Japanese](docs/guide.md#設定キーの使い方windows).
![A picture](docs/window.png) and [a folder](docs/) and [the web](https://example.org/x#y).
[Here](#tovrik), [a link
over two lines](#options----flags).

## Options & `--flags`

```
[not a link](missing.md)
```
Nor is `[this](missing.md)`.

[Broken file](docs/missing.md) and [broken anchor](#no-such-heading).
[Wrong case](docs/guide.md#Notes) and [a third Notes](docs/guide.md#notes-2).
[ref]: docs/gone.md
"""

GUIDE = """# Guide

## Set up the key

## Notes

## Notes

## 設定キーの使い方（Windows）

[Back](../README.md#options----flags) and [up](../README.md#nothing).
"""

with tempfile.TemporaryDirectory() as top:
    os.makedirs(os.path.join(top, "docs"))
    for name, text in (("README.md", README), ("docs/guide.md", GUIDE), ("docs/window.png", "")):
        with open(os.path.join(top, name), "w", encoding="utf-8") as f:
            f.write(text)
    result = subprocess.run([sys.executable, sys.argv[1], top], capture_output=True, text=True)
    expected = [
        "README.md:16: docs/missing.md: no such file",
        "README.md:16: #no-such-heading: no such heading",
        "README.md:17: docs/guide.md#Notes: no such heading",
        "README.md:17: docs/guide.md#notes-2: no such heading",
        "README.md:18: docs/gone.md: no such file",
        "docs/guide.md:11: ../README.md#nothing: no such heading",
    ]
    broken = result.stdout.splitlines()[:-1]
    if result.returncode != 1 or broken != expected:
        print("expected:", *expected, "got:", result.stdout, result.stderr, sep="\n")
        sys.exit(1)
    print("broken links found as expected")
