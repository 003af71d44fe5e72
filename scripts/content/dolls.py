#!/usr/bin/env python3
"""Writes dolls 1 to 3 under content/dolls/ from doll 0, which is kept by hand.

Every doll shares doll 0's skeleton (joint offsets, colliders, hinge limits, grip points), so the
poses fit them all; a doll differs in its look (colours, outline, head and body shapes) and its
feel: weight, grip, and toughness (`partBreakForce`, `partJointBreakForce`, `minDamage`). Weight is a
multiple of doll 0's; the forces that hold or move a doll (joints, grips, springs, the launch push)
scale with its weight, so a lighter doll only differs where the world meets it: the eject's fixed
450 on the hip throws it further.
Run: python3 scripts/content/dolls.py
"""
import copy
import jsonstyle
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "dolls")

DOLLS = [
    # A heavy, tough stunt performer with a square jaw: hard to break, grips hard.
    dict(file="doll1", id=1, price=1500, name="Stuntman", main="#d8443a", alter="#a82f27", outline="#5a1410",
         mass=1.25, partBreakForce=42, partJointBreakForce=18000, minDamage=14, holderBreakForce=135,
         pushForce=85.5, springForce=171, head="box", headSize=(1.05, 1.15), torso=1.12,
         extras=[("box", (0.2, 1.2), (0.0, 0.5), "#f4f1e6", 6), ("box", (0.46, 0.2), (0.36, 0.62), "#2b2320", 6)]),
    # A light, floppy rag doll with a big round head: it breaks and tears easily and lets go early.
    dict(file="doll2", id=2, price=2500, name="Rag Doll", main="#5fbf6a", alter="#43984d", outline="#1d4a23",
         mass=0.75, partBreakForce=20, partJointBreakForce=4950, minDamage=6, holderBreakForce=81,
         pushForce=45, springForce=99, head="circle", headSize=(1.3, 1.3), torso=0.9,
         extras=[("circle", (0.34, 0.34), (x, y), "#b5652d", 6) for x, y in ((-0.45, 0.95), (-0.15, 1.12), (0.2, 1.12))]
         + [("line", (0.22, 0.3), (0.52, 0.32), "#1d4a23", 6)]),
    # A steel robot: very heavy, bolts hold, only big hits count.
    dict(file="doll3", id=3, price=5000, name="Robot", main="#8fa3b8", alter="#6b7f94", outline="#27313b",
         mass=1.35, partBreakForce=60, partJointBreakForce=31500, minDamage=20, holderBreakForce=148.5,
         pushForce=108, springForce=216, head="box", headSize=(1.15, 1.0), torso=1.2, eyes="#6fe3ff",
         extras=[("line", (0.05, 1.0), (0.05, 1.45), "#5d646b", 4), ("circle", (0.24, 0.24), (0.05, 1.5), "#d8443a", 6),
                 ("box", (0.56, 0.26), (0.39, 0.6), "#27313b", 6), ("line", (-0.3, 0.25), (0.3, 0.25), "#5d646b", 6)]),
]

TORSO = ("Hip", "Spine", "Chest")


def restyle(node, spec, parent=None):
    name = node.get("name")
    for c in node.get("components", []):
        if c["type"] == "RigidBody":
            c["mass"] = round(c["mass"] * spec["mass"], 2)
    for child in node.get("children", []):
        if child.get("name") in ("Body", "rrr") and parent is None:
            for s in child.get("components", []):
                if s.get("type") != "ShapeSprite":
                    continue
                outline = child.get("name") == "rrr"
                if outline and s["color"].lower() == "#6e4b0c":
                    s["color"] = spec["outline"]
                elif not outline:
                    s["color"] = spec["alter"] if name.startswith("Left") else spec["main"]
                big = s["size"][0] > 0.5 or name != "Head"
                if name == "Head" and big:
                    pad = 0.1 if outline else 0.0
                    w, h = spec["headSize"]
                    s["shape"] = spec["head"]
                    s["size"] = [round(w + pad, 3), round(h + pad, 3)]
                    if spec["head"] == "box":
                        s["cornerRadius"] = 0.3
                elif name in TORSO:
                    s["size"][0] = round(s["size"][0] * spec["torso"], 3)
        restyle(child, spec, None if child.get("name") not in ("Body", "rrr") else child)


def decorate(head, spec):
    """Features drawn over the head in their own colours (sprites named "rrr" keep theirs)."""
    kids = head.setdefault("children", [])
    if spec.get("eyes"):
        for k in kids:
            for c in k.get("components", []):
                if k.get("name") == "rrr" and c.get("size") == [0.15, 0.15]:
                    c["color"] = spec["eyes"]
                    c["sortingOrder"] = 7
    for shape, a, b, color, order in spec.get("extras", []):
        if shape == "line":
            sprite = {"type": "ShapeSprite", "shape": "line", "from": list(a), "to": list(b), "width": 0.07,
                      "roundCaps": True, "color": color, "sortingOrder": order}
        else:
            sprite = {"type": "ShapeSprite", "shape": shape, "size": list(a), "offset": list(b), "color": color,
                      "sortingOrder": order}
            if shape == "box":
                sprite["cornerRadius"] = 0.06
        kids.append({"name": "rrr", "components": [sprite]})


def find(node, name):
    if node.get("name") == name:
        return node
    for c in node.get("children", []):
        f = find(c, name)
        if f:
            return f
    return None


def main():
    with open(os.path.join(ROOT, "doll0.json"), encoding="utf-8") as f:
        base = jsonstyle.loads(f.read())
    for spec in DOLLS:
        d = copy.deepcopy(base)
        d["name"] = "Doll%d" % spec["id"]
        doll = d["components"][0]
        doll.update({"id": spec["id"], "price": spec["price"], "itemName": spec["name"], "mainColor": spec["main"],
                     "alterColor": spec["alter"]})
        for k in ("partBreakForce", "partJointBreakForce", "minDamage", "holderBreakForce", "pushForce",
                  "springForce"):
            doll[k] = spec[k]
        for child in d["children"]:
            restyle(child, spec)
        decorate(find(d, "Head"), spec)
        jsonstyle.write(os.path.join(ROOT, spec["file"] + ".json"), d)


if __name__ == "__main__":
    main()
