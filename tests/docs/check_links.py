#!/usr/bin/env python3
"""Checks every relative link of the README and of docs/: each names a file or
folder of the source tree, and a #fragment names a heading of the Markdown
file it points into (as GitHub makes a heading's anchor).
    check_links.py SOURCE_DIR"""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)|<img\s[^>]*src=\"([^\"]+)\"")
EXTERNAL = re.compile(r"^[a-z][a-z0-9+.-]*:", re.IGNORECASE)


def anchors(markdown: pathlib.Path) -> set[str]:
    found, seen = set(), {}
    in_code = False
    for line in markdown.read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            in_code = not in_code
        heading = re.match(r"#{1,6}\s+(.*?)\s*#*\s*$", line)
        if in_code or not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading.group(1).replace("`", "").lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        found.add(slug if count == 0 else f"{slug}-{count}")
    return found


def links(markdown: pathlib.Path):
    in_code = False
    for number, line in enumerate(markdown.read_text(encoding="utf-8").splitlines(), 1):
        if line.lstrip().startswith("```"):
            in_code = not in_code
            continue
        if in_code:
            continue
        for match in LINK.finditer(re.sub(r"`[^`]*`", "", line)):
            yield number, match.group(1) or match.group(2)


def main() -> int:
    root = pathlib.Path(sys.argv[1]).resolve()
    pages = [root / "README.md", *sorted((root / "docs").glob("**/*.md"))]
    broken, checked = [], 0
    for page in pages:
        for number, target in links(page):
            if EXTERNAL.match(target):
                continue
            checked += 1
            path, _, fragment = target.partition("#")
            where = (page.parent / path).resolve() if path else page
            name = f"{page.relative_to(root)}:{number}: {target}"
            if not where.exists() or root not in (where, *where.parents):
                broken.append(f"{name} names no file or folder of the source tree")
            elif fragment and where.suffix == ".md" and fragment not in anchors(where):
                broken.append(f"{name} names no heading \"#{fragment}\" of {where.relative_to(root)}")
    for line in broken:
        print(f"FAIL: {line}", file=sys.stderr)
    print(f"{checked} relative links in {len(pages)} pages, {len(broken)} broken")
    return 1 if broken or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
