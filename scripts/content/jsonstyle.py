"""The one way a JSON file under content/ is written.

Two-space indent; an array or object that fits on its line (up to WIDTH columns, with its key and
comma) stays on one line; a longer array of plain values or small arrays is packed several to a line;
anything else gets one entry per line. Keys keep their order and numbers their kind (an integer stays
an integer, 1.0 stays a float), so the game reads exactly what it read before. The top level is always
opened up, so that every file starts the same way.

Used by scripts/format-content and by every generator in scripts/content/, so generated files are
already in this style.
"""
import json

WIDTH = 110
INDENT = 2


class DuplicateKey(ValueError):
    pass


def _pairs(pairs):
    out = {}
    for k, v in pairs:
        if k in out:
            raise DuplicateKey("the key \"%s\" is written twice in one object" % k)
        out[k] = v
    return out


def loads(text):
    """Parses like the game does, refusing a key written twice (the game would keep one silently)."""
    return json.loads(text, object_pairs_hook=_pairs)


def _flat(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "), allow_nan=False)


def _packable(items):
    return all(not isinstance(x, dict) for x in items)


def _render(v, indent, lead, tail, top=False):
    """v drawn at a line indented by `indent`, after `lead` columns of key, followed by `tail` columns."""
    if not isinstance(v, (dict, list)) or not v:
        return _flat(v)
    flat = _flat(v)
    if not top and indent + lead + len(flat) + tail <= WIDTH:
        return flat
    inner = " " * (indent + INDENT)
    if isinstance(v, dict):
        lines = []
        for i, (k, x) in enumerate(v.items()):
            key = _flat(k) + ": "
            comma = "," if i + 1 < len(v) else ""
            lines.append(inner + key + _render(x, indent + INDENT, len(key), len(comma)) + comma)
        return "{\n" + "\n".join(lines) + "\n" + " " * indent + "}"
    parts = [_flat(x) if _packable([x]) and indent + INDENT + len(_flat(x)) + 1 <= WIDTH else None for x in v]
    if _packable(v) and all(p is not None for p in parts):
        rows, row = [], ""
        for i, p in enumerate(parts):
            piece = p + ("," if i + 1 < len(parts) else "")
            if row and indent + INDENT + len(row) + 1 + len(piece) > WIDTH:
                rows.append(row)
                row = piece
            else:
                row = piece if not row else row + " " + piece
        rows.append(row)
        return "[\n" + "\n".join(inner + r for r in rows) + "\n" + " " * indent + "]"
    lines = []
    for i, x in enumerate(v):
        comma = "," if i + 1 < len(v) else ""
        lines.append(inner + _render(x, indent + INDENT, 0, len(comma)) + comma)
    return "[\n" + "\n".join(lines) + "\n" + " " * indent + "]"


def dumps(value):
    """The file's whole text, ending in a newline."""
    return _render(value, 0, 0, 0, top=True) + "\n"


def write(path, value):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(dumps(value))
