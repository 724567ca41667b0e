#!/usr/bin/env python3
"""Puts the page together: page.html with page.css, the script's parts and the
engine's WebAssembly inlined, under a Content-Security-Policy that allows
exactly that one style and that one script (by their hashes) and nothing from
anywhere.
The page's English texts go in as data: those it shares with the window from
the window's translation, the page's own from page_en.json.

Usage: make_page.py ENGINE.wasm OUTPUT.html
"""
import base64
import hashlib
import json
import pathlib
import sys
import xml.etree.ElementTree as ET

HERE = pathlib.Path(__file__).resolve().parent
WINDOW_TRANSLATION = HERE.parent / "ui" / "translations" / "tovrik_en.ts"
# The script's parts, one file a job, in the order they run.
SCRIPT_PARTS = ["page.js", "page_engine.js", "page_fingerprint.js", "page_rules.js",
                "page_checks.js", "page_results.js", "page_clipboard.js", "page_wiring.js"]


def english_texts():
    """English by Japanese: the window's texts, then the page's own."""
    texts = {}
    for message in ET.parse(WINDOW_TRANSLATION).getroot().iter("message"):
        source = message.findtext("source")
        english = message.findtext("translation")
        if texts.setdefault(source, english) != english:
            sys.exit(f"make_page: the window translates {source!r} in two ways")
    page = json.loads((HERE / "page_en.json").read_text(encoding="utf-8"))
    for source in page:
        if source in texts:
            sys.exit(f"make_page: {source!r} is the window's text; page_en.json repeats it")
    texts.update(page)
    # Data inside a script element: nothing in it may end the element.
    return json.dumps(texts, ensure_ascii=False, sort_keys=True).replace("</", "<\\/")


def page_script():
    """The parts as the body of one strict function: they share its scope,
    and nothing of theirs reaches the page's global one."""
    parts = [(HERE / name).read_text(encoding="utf-8").rstrip("\n") for name in SCRIPT_PARTS]
    body = "\n".join("  " + line if line else line for line in "\n\n".join(parts).split("\n"))
    return "'use strict';\n(() => {\n" + body + "\n})();\n"


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def main(wasm_path, out_path):
    page = (HERE / "page.html").read_text(encoding="utf-8")
    style = (HERE / "page.css").read_text(encoding="utf-8")
    script = page_script()
    wasm = base64.b64encode(pathlib.Path(wasm_path).read_bytes()).decode("ascii")
    # Line breaks keep the file easy to look at; the page drops them.
    wasm = "\n".join(wasm[i:i + 120] for i in range(0, len(wasm), 120))

    csp = "; ".join([
        "default-src 'none'",
        "script-src " + source_hash(script) + " 'wasm-unsafe-eval'",
        "style-src " + source_hash(style),
        "base-uri 'none'",
        "form-action 'none'",
    ])
    for key, value in (("@CSP@", csp), ("@STYLE@", style), ("@SCRIPT@", script),
                       ("@WASM@", wasm), ("@TEXTS_EN@", english_texts())):
        if page.count(key) != 1:
            sys.exit(f"make_page: {key} must occur once in page.html")
        page = page.replace(key, value)
    pathlib.Path(out_path).write_text(page, encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
