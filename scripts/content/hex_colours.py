#!/usr/bin/env python3
"""Rewrites every colour under content/ that is written as an array to the one written form, "#rrggbb"
(or "#rrggbbaa" for [r, g, b, a]).

The reader takes an array's components in 0..255, as the hex digits are, so the colour drawn stays
exactly the same. A colour field is a key with "color" in its name (any case), or one of
background, skyTop, skyBottom, tint; "colors" holds a list of colours. A component that is not a
whole number in 0..255 is reported and left alone, as it has no exact hex form.
Run: python3 scripts/content/hex_colours.py [FILE_OR_DIR ...]   (default: content/)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import jsonstyle  # noqa: E402

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
NAMED = {"background", "skyTop", "skyBottom", "tint"}


def is_colour_key(key):
    return "color" in key.lower() or key in NAMED


def hex_of(value, where, problems):
    if not isinstance(value, list) or len(value) not in (3, 4):
        return value
    if not all(isinstance(c, (int, float)) and not isinstance(c, bool) and c == int(c) and 0 <= c <= 255
               for c in value):
        problems.append("%s: %s has no exact hex form" % (where, value))
        return value
    return "#" + "".join("%02x" % int(c) for c in value)


def convert(node, where, problems):
    """Returns how many colours were rewritten below node."""
    count = 0
    if isinstance(node, dict):
        for k, v in node.items():
            path = where + "/" + k
            if k == "colors" and isinstance(v, list):
                for i, c in enumerate(v):
                    new = hex_of(c, "%s/%d" % (path, i), problems)
                    if new is not c:
                        v[i] = new
                        count += 1
            elif is_colour_key(k) and isinstance(v, list):
                new = hex_of(v, path, problems)
                if new is not v:
                    node[k] = new
                    count += 1
            else:
                count += convert(v, path, problems)
    elif isinstance(node, list):
        for i, v in enumerate(node):
            count += convert(v, "%s/%d" % (where, i), problems)
    return count


def main(paths):
    problems, total = [], 0
    for p in paths or [os.path.normpath(CONTENT)]:
        names = [p] if not os.path.isdir(p) else sorted(
            os.path.join(d, n) for d, _, ns in os.walk(p) for n in ns if n.endswith(".json"))
        for path in names:
            with open(path, encoding="utf-8") as f:
                data = jsonstyle.loads(f.read())
            n = convert(data, path + ": ", problems)
            if n:
                jsonstyle.write(path, data)
                print("%s: %d colour(s)" % (path, n))
                total += n
    for line in problems:
        print(line, file=sys.stderr)
    print("%d colour(s) rewritten" % total)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
