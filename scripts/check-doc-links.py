#!/usr/bin/env python3
"""Checks that every relative link of README.md and docs/*.md leads
somewhere: the file or folder exists, and a #anchor names a heading (or an
HTML id) of the page it points into, by the slugs GitHub gives headings
(Japanese ones included). Links with a scheme (https:, mailto:) are not
followed. Prints each broken link as FILE:LINE: message.

Usage: check-doc-links.py [SOURCE_DIR]   (default: the folder above scripts/)
"""
import os
import re
import sys
import unicodedata
from urllib.parse import unquote

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), ".."))

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$")
SETEXT = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1", re.S)
# [text](target "title") and ![alt](target); the text may hold one level of
# brackets (an image inside a link) and span lines.
INLINE_LINK = re.compile(r"!?\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(\s*<?([^)\s>]*)>?(?:\s+[\"'(][^)]*)?\)")
REFERENCE = re.compile(r"^ {0,3}\[([^\]]+)\]:\s*<?(\S+?)>?(?:\s+.*)?$")
HTML_ID = re.compile(r"<[a-zA-Z][^>]*\s(?:id|name)\s*=\s*[\"']([^\"']+)[\"']")
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def prose_lines(text):
    """The lines outside fenced code blocks, with their numbers; the lines
    inside are given as empty, so that numbers stay right."""
    fence = None
    for number, line in enumerate(text.split("\n"), 1):
        m = FENCE.match(line)
        if fence is None and m:
            fence = m.group(1)
            yield number, ""
        elif fence is not None:
            if m and m.group(1)[0] == fence[0] and len(m.group(1)) >= len(fence) and \
                    line.strip() == m.group(1):
                fence = None
            yield number, ""
        else:
            yield number, line


def heading_text(markdown):
    """A heading's text as GitHub renders it: code spans, links, images,
    emphasis and HTML tags give only their text."""
    text = CODE_SPAN.sub(lambda m: m.group(2).strip(), markdown)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"<[^>]+>", "", text)
    text = re.sub(r"(\*+|(?<!\w)_+|_+(?!\w))", "", text)
    return text


def slug(text):
    """GitHub's heading anchor: lower case, every character but letters,
    digits, marks, "_", "-" and spaces dropped, spaces made hyphens."""
    kept = "".join(c for c in text.lower()
                   if c in " -_" or unicodedata.category(c)[0] in "LNM")
    return kept.replace(" ", "-")


def anchors_of(path):
    """The anchors of a Markdown page: its headings' slugs, a repeated slug
    numbered -1, -2, ... as GitHub numbers it, and its HTML ids."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    anchors, seen = set(), {}
    previous = ""
    for _, line in prose_lines(text):
        m = HEADING.match(line)
        s = SETEXT.match(line)
        title = None
        if m:
            title = m.group(2)
        elif s and previous.strip() and not HEADING.match(previous):
            title = previous.strip()
        if title is not None:
            base = slug(heading_text(title))
            count = seen.get(base, 0)
            anchors.add(base if count == 0 else f"{base}-{count}")
            seen[base] = count + 1
        anchors.update(HTML_ID.findall(line))
        previous = line
    return anchors


def links_of(path):
    """(line, target) of each link of a Markdown page outside code."""
    with open(path, encoding="utf-8") as f:
        lines = list(prose_lines(f.read()))
    text = "\n".join(line for _, line in lines)
    # Code spans hide what looks like links, keeping the line breaks.
    text = CODE_SPAN.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
    links = []
    for m in INLINE_LINK.finditer(text):
        links.append((text.count("\n", 0, m.start()) + 1, m.group(2)))
    for number, line in lines:
        m = REFERENCE.match(line)
        if m:
            links.append((number, m.group(2)))
    return links


def main():
    pages = [os.path.join(root, "README.md")]
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        pages += sorted(os.path.join(docs, name) for name in os.listdir(docs)
                        if name.endswith(".md"))
    anchors = {}
    broken = []
    for page in pages:
        for number, target in links_of(page):
            if not target or SCHEME.match(target) or target.startswith("//"):
                continue
            where = f"{os.path.relpath(page, root)}:{number}"
            path, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(page), unquote(path))) \
                if path else page
            if not os.path.exists(linked):
                broken.append(f"{where}: {target}: no such file")
                continue
            if not os.path.realpath(linked).startswith(os.path.realpath(root) + os.sep):
                broken.append(f"{where}: {target}: outside the source tree")
                continue
            if not anchor:
                continue
            if not linked.endswith(".md"):
                broken.append(f"{where}: {target}: an anchor into a page that is not Markdown")
                continue
            if linked not in anchors:
                anchors[linked] = anchors_of(linked)
            if unquote(anchor) not in anchors[linked]:
                broken.append(f"{where}: {target}: no such heading")
    for line in broken:
        print(line)
    print(f"check-doc-links: {len(pages)} pages, {len(broken)} broken links")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
