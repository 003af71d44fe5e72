#!/usr/bin/env python3
"""Writes the vehicle templates under content/vehicles/ that are drawn from shapes in code here.

The bicycle and the old car are kept by hand; every other vehicle is described below and
rebuilt by running this script. Conventions of every template:
  - the root is the spawn point; the ground is 3.2 below it (wheels touch y = -3.2);
  - the doll is in the plane z = 0 and meets only colliders at z = 0 (seats, saddles, the floor
    it stands on); the bodywork collides with the level at z = +1 (behind) or -1 (in front);
  - sprites behind the doll sort below -1, between its left and right limbs 1..4, in front 12..16.
Run: python3 scripts/content/vehicles.py
"""
import jsonstyle
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "vehicles")

# Every vehicle sounds the same; the node is kept once, in content/shared/vehicle_sounds.json.
AUDIO = {"template": "shared/vehicle_sounds"}


def r3(v):
    return round(v, 3)


# ---- sprites ------------------------------------------------------------------------------------

def box(size, offset=(0, 0), color="#888888", order=-2, corner=None, alpha=None):
    s = {"type": "ShapeSprite", "shape": "box", "color": color, "sortingOrder": order,
         "size": [r3(size[0]), r3(size[1])], "offset": [r3(offset[0]), r3(offset[1])]}
    if corner:
        s["cornerRadius"] = corner
    if alpha is not None:
        s["alpha"] = alpha
    return s


def circle(d, offset=(0, 0), color="#888888", order=-2, alpha=None):
    s = {"type": "ShapeSprite", "shape": "circle", "color": color, "sortingOrder": order,
         "size": [r3(d), r3(d)], "offset": [r3(offset[0]), r3(offset[1])]}
    if alpha is not None:
        s["alpha"] = alpha
    return s


def ellipse(w, h, offset=(0, 0), color="#888888", order=-2, alpha=None):
    s = circle(w, offset, color, order, alpha)
    s["size"] = [r3(w), r3(h)]
    return s


def ring(d, thickness, offset=(0, 0), color="#888888", order=-2, height=None):
    return {"type": "ShapeSprite", "shape": "ring", "color": color, "sortingOrder": order,
            "size": [r3(d), r3(height or d)], "thickness": thickness, "offset": [r3(offset[0]), r3(offset[1])]}


def line(a, b, width, color="#888888", order=-2):
    return {"type": "ShapeSprite", "shape": "line", "color": color, "sortingOrder": order,
            "from": [r3(a[0]), r3(a[1])], "to": [r3(b[0]), r3(b[1])], "width": width, "roundCaps": True}


def convex(points):
    n = len(points)
    sign = 0
    for i in range(n):
        (ax, ay), (bx, by), (cx, cy) = points[i], points[(i + 1) % n], points[(i + 2) % n]
        c = (bx - ax) * (cy - by) - (by - ay) * (cx - bx)
        if abs(c) < 1e-9:
            continue
        if sign == 0:
            sign = 1 if c > 0 else -1
        elif (c > 0) != (sign > 0):
            return False
    return True


def convex_pieces(points):
    """Sprites draw convex outlines only: a concave outline is cut into convex pieces by ear
    clipping, then neighbouring triangles are merged back while the union stays convex."""
    pts = list(points)
    area = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
               for i in range(len(pts)))
    if area < 0:
        pts.reverse()
    tris = []
    while len(pts) > 3:
        for i in range(len(pts)):
            a, b, c = pts[i - 1], pts[i], pts[(i + 1) % len(pts)]
            if (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) <= 0:
                continue
            inside = False
            for p in pts:
                if p in (a, b, c):
                    continue
                d1 = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
                d2 = (c[0] - b[0]) * (p[1] - b[1]) - (c[1] - b[1]) * (p[0] - b[0])
                d3 = (a[0] - c[0]) * (p[1] - c[1]) - (a[1] - c[1]) * (p[0] - c[0])
                if d1 >= 0 and d2 >= 0 and d3 >= 0:
                    inside = True
                    break
            if not inside:
                tris.append([a, b, c])
                del pts[i]
                break
        else:
            break
    tris.append(pts)
    # Merge pieces that share an edge while the result stays convex.
    merged = True
    while merged:
        merged = False
        for i in range(len(tris)):
            for j in range(i + 1, len(tris)):
                A, B = tris[i], tris[j]
                for k in range(len(A)):
                    e0, e1 = A[k], A[(k + 1) % len(A)]
                    if e1 in B and e0 in B and B[(B.index(e1) + 1) % len(B)] == e0:
                        bi = B.index(e0)
                        rest = [B[(bi + m) % len(B)] for m in range(1, len(B) - 1)]
                        cand = A[:k + 1] + rest + A[k + 1:]
                        if convex(cand):
                            tris[i] = cand
                            del tris[j]
                            merged = True
                            break
                if merged:
                    break
            if merged:
                break
    return tris


def poly(points, color="#888888", order=-2, alpha=None):
    pieces = [points] if convex(points) else convex_pieces([tuple(p) for p in points])
    out = []
    for piece in pieces:
        s = {"type": "ShapeSprite", "shape": "polygon", "color": color, "sortingOrder": order,
             "points": [[r3(x), r3(y)] for x, y in piece]}
        if alpha is not None:
            s["alpha"] = alpha
        out.append(s)
    return out[0] if len(out) == 1 else out


def capsule(size, offset=(0, 0), color="#888888", order=-2):
    return {"type": "ShapeSprite", "shape": "capsule", "color": color, "sortingOrder": order,
            "size": [r3(size[0]), r3(size[1])], "offset": [r3(offset[0]), r3(offset[1])]}


# ---- colliders ----------------------------------------------------------------------------------

def box_col(size, center=(0, 0), z=1.0, friction=0.6):
    return {"type": "BoxCollider", "center": [r3(center[0]), r3(center[1]), z],
            "size": [r3(size[0]), r3(size[1]), 0.8 if z else 0.6], "friction": friction}


def hull(points):
    """Collision outlines must be convex: the convex hull of an outline, counter-clockwise."""
    pts = sorted(set((r3(x), r3(y)) for x, y in points))

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def poly_col(points, z=1.0, friction=0.6, depth=0.8):
    return {"type": "PolygonCollider", "points": [[x, y] for x, y in hull(points)],
            "center": [0, 0, z], "depth": depth, "friction": friction}


def seat_col(hip, hip_angle, back=0.9, front=0.1, thickness=0.3, friction=0.6):
    """The seat a rider's hip rests on, as the doll meets it (z = 0): a plate right under the hip's
    capsule that ends where the thighs leave the hip. No part of a leg is under it, so a rider who
    lets go rises free of the seat instead of hooking a thigh or a shin round it. hip and hip_angle
    are where the riding poses put the hip, in the vehicle's frame."""
    a = math.radians(hip_angle)
    # The lowest point of the hip's capsule (radius 0.34, its lower cap 0.135 below the hip).
    bottom_x, top = hip[0] + 0.135 * math.sin(a), hip[1] - 0.135 * math.cos(a) - 0.34
    root_x = hip[0] + 0.25 * math.sin(a)
    x0, x1 = bottom_x - back, max(root_x, bottom_x) + front
    return box_col((x1 - x0, thickness), ((x0 + x1) / 2, top - thickness / 2), 0.0, friction)


def ellipse_points(rx, ry, n=20):
    return [(rx * math.cos(2 * math.pi * i / n), ry * math.sin(2 * math.pi * i / n)) for i in range(n)]


def circle_points(r, n=20, cx=0.0, cy=0.0):
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]


# ---- nodes --------------------------------------------------------------------------------------

def node(name, sprites=(), colliders=(), children=(), position=None, rotation=None, components=None):
    """A scene node: colliders each on their own child (a body may have several), then sprites."""
    n = {"name": name}
    if position is not None:
        n["position"] = [r3(position[0]), r3(position[1])]
    if rotation is not None:
        n["rotation"] = r3(rotation)
    if components:
        n["components"] = components
    kids = []
    for i, c in enumerate(colliders):
        kids.append({"name": "Shape%d" % i, "components": [c]})
    flat = []
    for s in sprites:
        flat.extend(s if isinstance(s, list) else [s])
    for i, s in enumerate(flat):
        kids.append({"name": "Paint%d" % i, "components": [s]})
    kids.extend(children)
    if kids:
        n["children"] = kids
    return n


def body(name, position, mass, connected, sprites=(), colliders=(), children=(), joint="FixedJoint",
         audio=False, tag=None):
    """A rigid part of the vehicle, joined to `connected` (a node path from the vehicle root)."""
    comps = [{"type": "RigidBody", "mass": mass, "isKinematic": True, "angularDrag": 0.2}]
    if audio:
        comps.append({"type": "AudioSource", "volume": 0.5})
    if connected:
        comps.append({"type": joint, "connectedBody": connected, "anchor": [0, 0]})
    n = node(name, sprites, colliders, children, position)
    n["components"] = comps
    if tag:
        n["tag"] = tag
    return n


def wheel(name, position, radius, mass, connected, tire="#2b2b30", rim="#c9ced6", hub="#6b717b",
          accent="#d8443a", spokes=0, order=12):
    """A driven wheel: a tyre, a rim and either spokes or a hubcap with bolts, and one coloured mark
    so that its spin reads."""
    s = [circle(2 * radius, color=tire, order=order),
         ring(2 * radius - 0.2, 0.08, color="#45454c", order=order + 1)]
    inner = 2 * radius * (0.62 if spokes else 0.7)
    if spokes:
        s.append(ring(inner, 0.12, color=rim, order=order + 1))
        for i in range(spokes):
            a = math.pi * 2 * i / spokes
            s.append(line((0, 0), (math.cos(a) * inner / 2, math.sin(a) * inner / 2), 0.07, rim, order + 1))
        s.append(circle(0.35, color=hub, order=order + 2))
    else:
        s.append(circle(inner, color=rim, order=order + 1))
        s.append(ring(inner * 0.7, 0.06, color=hub, order=order + 2))
        for i in range(5):
            a = math.pi * 2 * i / 5 + 0.3
            s.append(circle(0.14, (math.cos(a) * inner * 0.18, math.sin(a) * inner * 0.18), hub, order + 2))
    s.append(box((0.16, radius * 0.3), (0, radius * 0.45), accent, order + 3))
    return body(name, position, mass, connected, s, [poly_col(circle_points(radius), 1.0, 1.1, 0.6)],
                joint="HingeJoint")


def vehicle(file, vid, price, item, prefix, root_name, break_force, target_velocity, force, hold, core,
            break_torque=None):
    comp = {"type": "Vehicle", "id": vid, "price": price, "itemName": item, "prefix": prefix,
            "breakForce": break_force, "breakTorque": break_torque or break_force,
            "targetVelocity": target_velocity, "force": force, "holdMultiple": hold,
            "vehicleEngine": "engine", "vehicleAudioPrefab": AUDIO}
    t = {"name": root_name, "components": [comp], "children": [core]}
    jsonstyle.write(os.path.join(ROOT, file + ".json"), t)


def launcher(file, kind, vid, price, item, prefix, root_name, break_force, hold, core, fields, engine=None,
             extra=()):
    """A vehicle that launches the doll instead of driving it: no wheels are driven, so it has no
    motor settings; `fields` are its own (the shot, the lift, the thrust, the kick). `extra` are
    nodes beside the parts (a stand that stays behind); `engine` the idle sound, if it has one."""
    comp = {"type": kind, "id": vid, "price": price, "itemName": item, "prefix": prefix,
            "breakForce": break_force, "breakTorque": break_force, "holdMultiple": hold}
    if engine:
        comp["vehicleEngine"] = engine
    comp["vehicleAudioPrefab"] = AUDIO
    comp.update(fields)
    t = {"name": root_name, "components": [comp], "children": [core] + list(extra)}
    jsonstyle.write(os.path.join(ROOT, file + ".json"), t)


GROUND = -3.2


# ---- the driven vehicles ------------------------------------------------------------------------

def sport_bike():
    # Low, fast and light: a fairing over the engine, the rider crouched over the tank.
    red, dark, white = "#e03b2f", "#2a2d34", "#f2f2f2"
    r = 1.3
    fairing = [(-1.2, -0.9), (1.6, -0.9), (2.6, -0.2), (2.4, 0.7), (1.3, 0.4), (0.2, 0.35), (-0.8, 0.1)]
    frame = body("Frame", (0, 0), 22, None, [
        poly(fairing, red, 3),
        poly([(0.4, 0.35), (1.3, 0.4), (1.1, 0.05), (0.3, 0.0)], white, 4),
        poly([(-0.9, 0.1), (-2.6, 0.35), (-2.9, 0.15), (-1.2, -0.3)], red, 3),
        box((1.5, 0.7), (0.3, -1.3), dark, 2, 0.15),
        line((0.3, -1.3), (-2.9, GROUND + r), 0.28, dark, 2),
        line((-1.5, 0.05), (-2.2, -0.6), 0.2, "#8d949e", 2),
        capsule((1.6, 0.28), (-1.4, 0.28), "#1c1d22", 4),
        line((2.0, 0.9), (2.3, 0.2), 0.14, dark, 4),
        box((0.4, 0.25), (2.55, 0.05), "#fff3b0", 4, 0.08),
    ], [poly_col(fairing), seat_col((-1.1, 0.95), -35, front=0.25)], audio=True)
    fork = body("Fork", (1.9, 0.6), 1.5, "Frame", [
        line((0, 0), (0.85, GROUND + r - 0.6), 0.24, "#8d949e", 3),
        line((-0.1, 0.35), (-0.6, 0.45), 0.16, dark, 4),
    ], [box_col((0.4, 0.6), (0.2, -0.4))])
    # The wheel turns on the frame, so a fork torn off in a crash does not drop the bike mid-ride.
    front = wheel("FrontWheel", (1.9 + 0.85, GROUND + r), r, 1.6, "Frame", rim="#3b3b42", hub="#c9ced6",
                  accent=red, spokes=5, order=1)
    screen = body("Windscreen", (2.3, 0.7), 0.5, "Frame", [
        poly([(0, 0), (0.35, 0), (0.0, 0.75), (-0.25, 0.7)], "#bfe3f2", 4, 0.7)],
        [box_col((0.4, 0.6), (0.05, 0.35))])
    tail = body("Tail", (-2.3, 0.3), 0.8, "Frame", [
        poly([(0, 0), (-0.8, 0.15), (-0.9, -0.15), (0, -0.25)], red, 3),
        box((0.3, 0.15), (-0.8, 0.0), "#ff6a4d", 4, 0.05)], [box_col((0.8, 0.3), (-0.4, 0))])
    frame["children"] += [fork, front, screen, tail,
                          wheel("RearWheel", (-2.9, GROUND + r), r, 1.6, "Frame", rim="#3b3b42",
                                hub="#c9ced6", accent=red, spokes=5, order=1)]
    vehicle("sportbike", 2, 1200, "Sport Bike", "SportBike", "SportBike", 9000, -1140, 1000, 4, frame)


def motorbike():
    # A heavy cruiser: long forks, a round tank, a wide saddle and chrome.
    blue, chrome, dark = "#2f5fb3", "#c9ced6", "#26282e"
    r = 1.3
    frame = body("Frame", (0, 0), 24, None, [
        ellipse(1.9, 0.95, (0.5, 0.2), blue, 3),
        ellipse(1.2, 0.45, (0.35, 0.38), "#5a86d6", 4),
        box((1.6, 1.0), (-0.1, -1.1), dark, 2, 0.2),
        circle(0.5, (-0.4, -1.1), chrome, 3), circle(0.5, (0.35, -1.1), chrome, 3),
        line((-0.5, -1.6), (-3.4, -1.6), 0.22, chrome, 3),
        line((1.3, 0.0), (0.3, -1.6), 0.22, dark, 2),
        line((-0.9, 0.05), (-3.1, GROUND + r), 0.24, dark, 2),
        capsule((2.0, 0.4), (-1.5, 0.0), "#3a2a20", 4),
        poly([(-2.6, 0.2), (-3.6, 0.35), (-3.8, -0.2), (-2.7, -0.3)], blue, 3),
    ], [seat_col((-1.25, 0.62), -25), box_col((1.9, 0.9), (0.5, 0.2)),
        # The engine's underside is tapered, so that on a ramp's lip the bike rides over the corner
        # instead of hanging on it between its wheels.
        poly_col([(-2.4, -0.6), (0.7, -0.6), (0.6, -1.1), (0.0, -1.4), (-0.9, -1.4), (-2.3, -0.9)])],
        audio=True)
    fork = body("Fork", (1.4, 0.3), 2, "Frame", [
        line((0, 0), (1.9, GROUND + r - 0.3), 0.2, chrome, 3),
        line((0, 0.2), (-0.4, 1.1), 0.14, chrome, 4),
        line((-0.4, 1.1), (-0.9, 1.2), 0.14, chrome, 4),
        circle(0.5, (0.35, 0.1), "#fff3b0", 4), ring(0.55, 0.08, (0.35, 0.1), chrome, 4),
    ], [box_col((0.5, 1.0), (0.1, 0.4))])
    front = wheel("FrontWheel", (1.4 + 1.9, GROUND + r), r, 2, "Frame", rim=chrome, hub=dark, accent=blue,
                  spokes=8, order=1)
    fender = body("RearFender", (-3.1, GROUND + r + 1.0), 1, "Frame", [
        poly([(-1.2, -0.6), (-0.9, 0.15), (0.2, 0.3), (0.9, 0.0), (0.9, -0.2), (0, 0), (-0.9, -0.3)], blue, 4)],
        [box_col((1.6, 0.4), (-0.2, -0.05))])
    bags = body("Saddlebag", (-2.6, -0.7), 1.5, "Frame", [box((1.1, 0.8), (0, 0), "#5a3d2b", 4, 0.15),
                                                          line((-0.3, 0.35), (-0.3, -0.3), 0.06, "#c9a15e", 4)],
                [box_col((1.1, 0.8))])
    frame["children"] += [fork, front, fender, bags,
                          wheel("RearWheel", (-3.1, GROUND + r), r, 2, "Frame", rim=chrome, hub=dark,
                                accent=blue, spokes=8, order=1)]
    vehicle("motorbike", 8, 1800, "Motorbike", "Motorbike", "Motorbike", 12000, -1300, 1900, 8, frame)


def fashion_car():
    # A pink convertible: a long low body, a white leather seat, a windscreen and chrome trims.
    pink, pale, white, chrome = "#ef6fa8", "#f7a8cb", "#fbf3f6", "#c9ced6"
    r = 1.15
    y0 = GROUND + r
    chassis = body("Chassis", (0, 0), 16, None, [
        poly([(-4.8, -2.3), (4.9, -2.3), (5.0, -1.2), (4.3, -0.5), (1.6, -0.45), (-3.6, -0.4),
              (-4.9, -0.7)], pink, -2),
        line((-4.6, -1.4), (4.7, -1.4), 0.1, chrome, -1),
        box((2.2, 0.5), (-0.8, -0.75), white, -1, 0.2),
        box((0.5, 1.6), (-1.9, -0.3), white, -1, 0.2),
        box((0.4, 1.0), (1.7, -0.8), "#8a3a62", -1, 0.1),
        line((1.75, -0.3), (1.2, 0.25), 0.12, "#3b3b42", 11),
        ring(0.8, 0.12, (1.1, 0.35), "#3b3b42", 11),
    ], [box_col((9.6, 1.2), (0, -1.75)), seat_col((-0.8, -0.05), -5, back=0.8, thickness=0.5),
        box_col((0.4, 1.6), (-1.9, -0.3), 0.0)], audio=True)
    bonnet = body("Bonnet", (1.6, -0.45), 4, "Chassis", [
        poly([(0, 0), (2.7, -0.05), (3.4, -0.75), (3.3, -1.3), (0, -1.3)], pale, 13),
        circle(0.55, (3.05, -0.65), "#fff3b0", 14), ring(0.6, 0.08, (3.05, -0.65), chrome, 14),
        line((0.3, -0.2), (2.6, -0.25), 0.06, pink, 14)],
        [poly_col([(0, 0), (2.7, -0.05), (3.4, -0.75), (3.3, -1.3), (0, -1.3)])])
    screen = body("Windscreen", (1.55, -0.45), 1, "Chassis", [
        poly([(0, 0), (0.25, 0), (-0.2, 1.4), (-0.45, 1.4)], "#bfe3f2", 14, 0.6),
        line((0.1, 0), (-0.35, 1.4), 0.08, chrome, 14)], [box_col((0.3, 1.4), (-0.1, 0.7))])
    door = body("Door", (-0.5, -0.45), 2.5, "Chassis", [
        box((2.6, 1.5), (0, -0.75), pink, 13, 0.25), line((-1.0, -0.35), (-0.4, -0.35), 0.12, chrome, 14),
        line((-1.2, -1.0), (1.2, -1.0), 0.08, pale, 14)], [box_col((2.6, 1.5), (0, -0.75), -1.0)])
    trunk = body("Trunk", (-2.2, -0.4), 3, "Chassis", [
        poly([(0, 0), (-2.0, -0.05), (-2.7, -0.35), (-2.6, -1.2), (0, -1.2)], pale, 13),
        box((0.3, 0.3), (-2.5, -0.5), "#ff4d6d", 14, 0.08)],
        [poly_col([(0, 0), (-2.0, -0.05), (-2.7, -0.35), (-2.6, -1.2), (0, -1.2)])])
    bumper = body("FrontBumper", (5.0, -2.0), 1, "Chassis", [box((0.5, 0.45), (0, 0), chrome, 14, 0.15)],
                  [box_col((0.5, 0.45))])
    chassis["children"] += [bonnet, screen, door, trunk, bumper,
                            wheel("RearWheel", (-3.2, y0), r, 2.5, "Chassis", rim=white, hub=pink, accent=pink),
                            wheel("FrontWheel", (3.3, y0), r, 2.5, "Chassis", rim=white, hub=pink, accent=pink)]
    vehicle("fashioncar", 4, 1500, "Fashion Car", "FashionCar", "FashionCar", 8000, -1250, 3200, 7, chassis)


def armored_car():
    # Plated steel on big tyres: it barely breaks, so the crash is all the doll's.
    olive, dark, steel = "#5d6b3a", "#3e4727", "#8e969e"
    r = 1.5
    y0 = GROUND + r
    hull = [(-5.0, -2.2), (5.0, -2.2), (5.6, -1.2), (4.6, 0.0), (2.2, 0.3), (2.0, 2.4), (-4.2, 2.4),
            (-5.0, 1.0)]
    chassis = body("Chassis", (0, 0), 60, None, [
        poly(hull, olive, -3),
        poly([(2.0, 2.4), (-4.2, 2.4), (-4.0, 2.8), (1.8, 2.8)], dark, -3),
        poly([(1.9, 2.1), (1.0, 2.1), (1.0, 0.9), (2.05, 0.9)], "#2d3a44", -2),
        line((-4.8, -0.9), (5.3, -0.9), 0.12, dark, -2),
        box((2.4, 0.5), (-0.8, -0.75), "#4a3b2c", -1, 0.15),
        box((0.5, 1.8), (-2.0, -0.2), "#4a3b2c", -1, 0.15),
        line((1.5, -0.2), (1.0, 0.4), 0.14, "#222226", 11),
        ring(0.85, 0.14, (0.95, 0.5), "#222226", 11),
    ] + [circle(0.16, (x, 1.9), steel, -2) for x in (-3.6, -2.4, -1.2, 0.0)],
        [poly_col(hull), seat_col((-0.85, -0.05), -12, back=0.8, thickness=0.5), box_col((0.4, 1.8), (-2.0, -0.2), 0.0)],
        audio=True)
    plate = body("SidePlate", (-0.5, -0.6), 10, "Chassis", [
        box((5.4, 1.6), (0, -0.6), olive, 13, 0.15),
        line((-2.5, 0.1), (2.5, 0.1), 0.1, dark, 14),
        box((0.7, 0.25), (1.6, -0.5), dark, 14, 0.05)]
        + [circle(0.15, (x, -1.2), steel, 14) for x in (-2.2, -1.1, 0, 1.1, 2.2)],
        [box_col((5.4, 1.6), (0, -0.6), -1.0)])
    turret = body("Turret", (-1.0, 2.8), 8, "Chassis", [
        poly([(-1.6, 0), (1.4, 0), (1.1, 0.9), (-1.3, 0.9)], dark, -2),
        line((1.0, 0.5), (3.0, 0.6), 0.3, steel, -2)], [poly_col([(-1.6, 0), (1.4, 0), (1.1, 0.9), (-1.3, 0.9)])])
    ram = body("Ram", (5.5, -1.6), 6, "Chassis", [
        poly([(-0.4, -0.6), (0.5, -0.8), (0.7, 0.6), (-0.4, 0.7)], steel, 14),
        line((0.1, -0.5), (0.3, 0.5), 0.1, "#d8a31f", 15)], [poly_col([(-0.4, -0.6), (0.5, -0.8), (0.7, 0.6), (-0.4, 0.7)])])
    chassis["children"] += [plate, turret, ram,
                            wheel("RearWheel", (-3.3, y0), r, 6, "Chassis", tire="#1e1f22", rim=dark, hub=steel,
                                  accent="#d8a31f"),
                            wheel("FrontWheel", (3.4, y0), r, 6, "Chassis", tire="#1e1f22", rim=dark, hub=steel,
                                  accent="#d8a31f")]
    vehicle("armoredcar", 5, 3000, "Armored Car", "ArmoredCar", "ArmoredCar", 200000, -950, 9000, 6, chassis)


def school_bus():
    # Long, tall and heavy: the doll drives from the front seat; windows and panels come off.
    yellow, dark, black = "#f2b019", "#c98a0c", "#26282e"
    r = 1.35
    y0 = GROUND + r
    shell = [(-8.5, -2.3), (6.6, -2.3), (6.8, -0.8), (5.8, -0.4), (4.6, 2.9), (-8.4, 2.9)]
    chassis = body("Chassis", (0, 0), 45, None, [
        poly(shell, yellow, -4),
        line((-8.4, -1.1), (6.6, -1.1), 0.16, black, -3),
        line((-8.4, -1.5), (6.6, -1.5), 0.16, black, -3),
        box((2.2, 0.5), (2.9, -0.75), "#5a4b3c", -1, 0.15),
        box((0.5, 1.8), (1.8, -0.2), "#5a4b3c", -1, 0.15),
        line((5.2, -0.3), (4.6, 0.3), 0.14, "#222226", 11),
        ring(0.9, 0.14, (4.55, 0.4), "#222226", 11),
        # The driver's cab is glazed, so the doll reads against the yellow.
        poly([(1.5, -0.3), (4.95, -0.3), (4.2, 2.55), (1.5, 2.55)], "#cfe9f5", -3),
        line((1.5, -0.3), (4.95, -0.3), 0.14, black, -3),
    ] + [box((1.5, 1.3), (x, 1.3), "#bfe3f2", -3, 0.1) for x in (-7.3, -5.4, -3.5, -1.6)],
        [poly_col(shell), seat_col((2.85, -0.05), -15, back=0.75, thickness=0.5), box_col((0.4, 1.8), (1.8, -0.2), 0.0)],
        audio=True)
    windscreen = body("Windscreen", (4.7, 0.0), 2, "Chassis", [
        poly([(0, 0), (1.1, -0.3), (0.05, 2.6), (-0.4, 2.6)], "#bfe3f2", 13, 0.55),
        line((1.1, -0.3), (0.05, 2.6), 0.14, black, 14)], [poly_col([(0, 0), (1.1, -0.3), (0.05, 2.6), (-0.4, 2.6)], -1.0)])
    roof = body("Roof", (-1.0, 2.9), 6, "Chassis", [box((15.0, 0.5), (0, 0.2), dark, -3, 0.2),
                                                     box((0.9, 0.3), (-6.6, 0.6), "#d8443a", -3, 0.08)],
                [box_col((15.0, 0.5), (0, 0.2))])
    door = body("FrontDoor", (2.4, -0.5), 3, "Chassis", [
        box((2.2, 1.7), (0, -0.55), yellow, 13, 0.1), line((-1.0, 0.0), (1.0, 0.0), 0.1, black, 14),
        box((1.8, 0.7), (0, -0.2), "#bfe3f2", 14, 0.08)], [box_col((2.2, 1.7), (0, -0.55), -1.0)])
    sign = body("StopSign", (-2.2, 0.3), 0.8, "Chassis", [
        line((0, 0), (0.9, 0), 0.12, black, 13),
        circle(0.9, (1.3, 0), "#d8443a", 13), ring(0.9, 0.08, (1.3, 0), "#f2f2f2", 14)],
        [box_col((1.8, 0.9), (0.9, 0), -1.0)])
    front_bumper = body("FrontBumper", (6.7, -1.9), 2, "Chassis", [box((0.5, 0.6), (0, 0), black, 14, 0.1)],
                        [box_col((0.5, 0.6))])
    rear_bumper = body("RearBumper", (-8.6, -1.9), 2, "Chassis", [box((0.5, 0.6), (0, 0), black, 14, 0.1)],
                       [box_col((0.5, 0.6))])
    chassis["children"] += [windscreen, roof, door, sign, front_bumper, rear_bumper,
                            wheel("RearWheel", (-5.6, y0), r, 4, "Chassis", rim="#f2f2f2", hub=black, accent=dark),
                            wheel("FrontWheel", (3.9, y0), r, 4, "Chassis", rim="#f2f2f2", hub=black, accent=dark)]
    vehicle("schoolbus", 7, 2500, "School Bus", "SchoolBus", "SchoolBus", 30000, -900, 4500, 8, chassis)


# ---- the launchers ------------------------------------------------------------------------------
# They launch the doll instead of driving it: the cannon shoots it out, the saucer lifts off with it,
# the rocket thrusts and bursts, the ball is kicked. Their launches are in src/game/hazards/.

# The ball sits this high on its kicking tee, so the doll's grips reach the ball and not the level.
TEE = 1.5


def ball():
    # A see-through ball with the doll inside, on a little cradle, sitting on a kicking tee. The doll
    # is strapped in (its grips hold far harder than on a bike), so the kick takes it along, and the
    # inside of the shell keeps it in the ball once a hard bounce shakes it loose; the shell is
    # springy, so the ball bounces on down the level with the doll tumbling inside.
    rb = 3.0
    cy = GROUND + rb - 0.05 + TEE
    # Tinted glass with a strong rim and two glints, so it reads as a ball on a white shop card too.
    shell = body("Shell", (0, cy), 12, None, [
        circle(2 * rb, color="#8fd0ec", order=-3, alpha=0.45),
        ring(2 * rb, 0.24, color="#2f7fa8", order=13),
        ring(2 * rb - 0.5, 0.08, color="#ffffff", order=13),
        line((-1.7, 1.8), (-0.7, 2.45), 0.22, "#ffffff", 13),
        circle(0.3, (-2.05, 1.2), "#ffffff", 13),
        line((0, -rb), (0, rb), 0.06, "#3d8fb8", -3)],
        [poly_col(circle_points(rb, 48), 1.0, 0.8)] + [
            poly_col([(r * math.cos(a), r * math.sin(a)) for r, a in
                      ((rb - 0.3, 2 * math.pi * i / 20), (rb, 2 * math.pi * i / 20),
                       (rb, 2 * math.pi * (i + 1) / 20), (rb - 0.3, 2 * math.pi * (i + 1) / 20))], 0.0, 0.8, 0.6)
            for i in range(20)])
    for shape in shell["children"]:
        if shape["name"].startswith("Shape"):
            shape["components"][0]["bounciness"] = 0.75
    seat = body("Cradle", (0, -1.9), 2, "Shell", [poly([(-1.4, 0.3), (1.4, 0.3), (0.9, -0.4), (-0.9, -0.4)],
                                                       "#f29b30", 1)],
                [poly_col([(-1.4, 0.3), (1.4, 0.3), (0.9, -0.4), (-0.9, -0.4)], 0.0)])
    shell["children"].append(seat)
    # The tee is scenery (tagged so, it is not a part) and as firm as the level.
    top = cy - rb
    cup = [(-1.1, top), (1.1, top), (0.45, GROUND + 0.3), (-0.45, GROUND + 0.3)]
    # Two lips just clear of the ball at rest hold it in the cup, so the doll rocking inside does not
    # roll it off before the kick. All of the tee is ground, as firm as the level.
    lips = [[(x - 0.15, top - 0.1), (x + 0.15, top - 0.1), (x + 0.15, top + 0.42), (x - 0.15, top + 0.42)]
            for x in (-1.85, 1.85)]
    tee = body("Tee", (0, 0), 2, None, [
        poly(cup, "#e8563a", -2),
        box((2.4, 0.3), (0, GROUND + 0.15), "#b8402a", -2, 0.1),
        line((-0.7, top - 0.25), (0.7, top - 0.25), 0.1, "#f29b30", -1)]
        + [box((0.3, 0.75), (x, top + 0.22), "#e8563a", -4, 0.1) for x in (-1.85, 1.85)]
        + [line((x * 0.6, top + 0.03), (x, top - 0.1), 0.2, "#e8563a", -2) for x in (-1.85, 1.85)],
        [poly_col(cup), box_col((2.4, 0.3), (0, GROUND + 0.15))] + [poly_col(l) for l in lips], tag="CustomItem")
    for shape in tee["children"]:
        if shape["name"].startswith("Shape"):
            shape["components"].append({"type": "Ground"})
    launcher("ball", "BouncyBall", 1, 800, "Ball", "Ball", "Ball", 20000, 150, shell, {"bounceForce": 900},
             extra=[tee])


def cannon():
    # A circus cannon on a two-wheeled carriage; the doll lies in the barrel, head out of the muzzle,
    # and is shot straight out along it. The cannon itself never moves.
    red, gold, wood = "#c8312a", "#e8b93a", "#7a4e33"
    carriage = body("Carriage", (0, 0), 30, None, [
        poly([(-3.0, -2.2), (1.5, -2.2), (0.8, -0.6), (-2.2, -0.6)], wood, -2),
        circle(1.1, (-0.4, -1.4), gold, -1)],
        [poly_col([(-3.0, -2.2), (1.5, -2.2), (0.8, -0.6), (-2.2, -0.6)])],
        children=[node("ShotSound", components=[{"type": "AudioSource", "clip": "cannon", "volume": 0.9}])])
    # The barrel's axis runs from its breech (-1.9, -0.25) to the middle of its mouth (3.35, 1.95).
    angle = math.degrees(math.atan2(1.95 + 0.25, 3.35 + 1.9))
    barrel = body("Barrel", (-0.4, -1.2), 12, "Carriage", [
        poly([(-1.6, -0.9), (3.6, 1.4), (3.1, 2.5), (-2.2, 0.4)], red, 13),
        line((3.62, 1.35), (3.08, 2.55), 0.42, "#3b3f46", 14),
        line((-1.9, -0.3), (3.3, 2.0), 0.1, "#9c241f", 14),
        circle(0.9, (-1.9, -0.25), gold, 14)],
        [poly_col([(-1.6, -0.9), (3.6, 1.4), (3.1, 2.5), (-2.2, 0.4)]),
         # The bore the doll lies in: a strip just below the barrel's axis.
         poly_col([(-0.34, -0.08), (3.43, 1.52), (3.54, 1.24), (-0.23, -0.355)], 0.0)],
        children=[node("Muzzle", position=(3.55, 2.0), rotation=angle)])
    carriage["children"] += [barrel,
                             body("Wheel", (-0.4, GROUND + 1.3), 3, "Carriage", [
                                 circle(2.6, color=wood, order=14), ring(2.6, 0.2, color=gold, order=15)]
                                 + [line((0, 0), (math.cos(a) * 1.2, math.sin(a) * 1.2), 0.14, gold, 15)
                                    for a in [i * math.pi / 4 for i in range(8)]]
                                 + [circle(0.4, color=gold, order=16)],
                                 [poly_col(circle_points(1.3), 1.0, 1.0, 0.6)], joint="HingeJoint")]
    launcher("cannon", "Canon", 3, 2000, "Cannon", "Cannon", "Cannon", 20000, 3, carriage, {
        "shootForce": 800, "shootAudio": "Carriage/ShotSound", "muzzleFlash": "effects/cannon_shot",
        "muzzle": "Carriage/Barrel/Muzzle"})


def ufo():
    # A flying saucer: a silver disc, a glass dome over the seat, and lights around the rim. It hums
    # while it stands and glows underneath while it lifts.
    silver, dark, glass = "#b8c0c8", "#6b737c", "#a7e3d6"
    disc = [(-4.2, 0), (-3.0, -0.8), (3.0, -0.8), (4.2, 0), (3.0, 0.6), (-3.0, 0.6)]
    # The lift shows as a soft beam of light pouring down from its belly.
    glow = {"type": "ParticleSystem", "playOnAwake": False, "rate": 70, "emitRadius": 1.0,
            "lifetime": [0.25, 0.45], "speed": [7, 11], "direction": -90, "spread": 24, "damping": 1.0,
            "startSize": [0.7, 1.1], "endSize": 2.6, "startColor": "#d9fff6a0", "endColor": "#63d0f200",
            "sortingOrder": -4, "maxParticles": 60}
    saucer = body("Saucer", (0, -1.0), 30, None, [
        ellipse(6.4, 6.0, (0, 2.2), glass, -3, alpha=0.5),
        ellipse(6.4, 6.0, (0, 2.2), "#ffffff", 13, alpha=0.12),
        ring(6.4, 0.14, (0, 2.2), "#4f9f93", 13, height=6.0),
        line((-1.9, 3.6), (-1.1, 4.3), 0.18, "#ffffff", 13),
        poly(disc, silver, 13),
        poly([(-3.0, -0.8), (3.0, -0.8), (2.2, -1.3), (-2.2, -1.3)], dark, 13)]
        + [circle(0.35, (x, -0.05), c, 14) for x, c in ((-3.0, "#f2d13a"), (-1.5, "#ef6fa8"), (0, "#63d0f2"),
                                                         (1.5, "#f2d13a"), (3.0, "#ef6fa8"))],
        # The dome is glass the level can hit; it also lifts the saucer's centre of mass up to the
        # rider's, so the lift there does not tip it over.
        [poly_col(disc), poly_col([(-2.0, 0.3), (2.0, 0.3), (2.0, 0.6), (-2.0, 0.6)], 0.0),
         poly_col([(x, y + 2.2) for x, y in ellipse_points(3.2, 3.0, 20) if y > -1.6])], audio=True,
        children=[node("Glow", position=(0, -1.3), components=[glow])])
    # Heavy air around it: it drifts and floats rather than flies, and stays level while it does.
    saucer["components"][0].update({"drag": 3.0, "angularDrag": 40.0})
    # A low hum instead of an engine's idle.
    saucer["components"][1].update({"volume": 0.35, "pitch": 0.55})
    legs = body("Legs", (0, -1.8), 3, "Saucer", [
        line((-1.8, 0.3), (-2.6, -1.3), 0.18, dark, -2), line((1.8, 0.3), (2.6, -1.3), 0.18, dark, -2),
        box((1.0, 0.2), (-2.7, -1.35), dark, -2, 0.08), box((1.0, 0.2), (2.7, -1.35), dark, -2, 0.08)],
        [box_col((1.0, 0.2), (-2.7, -1.35)), box_col((1.0, 0.2), (2.7, -1.35))])
    antenna = body("Antenna", (0, 5.1), 0.3, "Saucer", [line((0, 0), (0, 0.8), 0.08, dark, -3),
                                                       circle(0.3, (0, 0.85), "#d8443a", -3)],
                   [box_col((0.2, 0.9), (0, 0.4))])
    saucer["children"] += [legs, antenna]
    launcher("ufo", "UFO", 6, 3500, "UFO", "UFO", "UFO", 8000, 3, saucer,
             {"flyForce": 130000, "flyTime": 3.0, "thruster": "Saucer/Glow"}, engine="engine")


# How far the rocket leans up its launch rail and the point it turns about: its middle. The
# rocket's poses (scripts/content/poses.py) lean by the same.
TILT = 35
PIVOT = (0, 0.4)


def fireworks_missile():
    # A striped rocket on a launch stand, fuse lit; the doll rides astride it. The stand stays on the
    # ground; the rocket thrusts along itself from the tail marker towards the one ahead of it, then
    # its head (the charge) bursts into stars and the spent tube falls.
    red, white, gold = "#d8443a", "#f2f2f2", "#e8b93a"
    tube = [(-3.5, -0.55), (2.6, -0.55), (2.6, 0.55), (-3.5, 0.55)]
    flame = {"type": "ParticleSystem", "playOnAwake": False, "rate": 90, "lifetime": [0.25, 0.5],
             "speed": [8, 14], "direction": 180, "spread": 25, "damping": 2, "startSize": [0.6, 1.0],
             "endSize": 2.2, "startColor": "#ffd45a", "endColor": "#d8443a00", "sortingOrder": 1,
             "maxParticles": 120}
    smoke = {"type": "ParticleSystem", "playOnAwake": False, "rate": 30, "lifetime": [0.8, 1.4],
             "speed": [3, 6], "direction": 180, "spread": 40, "gravity": [0, 2], "damping": 1.5,
             "startSize": [0.8, 1.3], "endSize": 2.8, "startColor": "#8a8886a0", "endColor": "#c8c6c400",
             "sortingOrder": 0, "maxParticles": 80}
    # The charge is the tail with its fins, behind the rider: when the thrust ends it bursts and
    # throws the doll on up along the rocket, and the tube falls without its tail.
    cx = -3.0
    charge = node("Charge", [
        poly([(-3.5 - cx, 0.5), (-4.3 - cx, 1.3), (-4.2 - cx, 0.3)], gold, 2),
        poly([(-3.5 - cx, -0.5), (-4.3 - cx, -1.3), (-4.2 - cx, -0.3)], gold, 4),
        box((0.3, 1.1), (-3.25 - cx, 0), "#3d8fb8", 4),
        line((-3.6 - cx, 0), (-4.4 - cx, -0.3), 0.08, "#3b3b42", 4),
        circle(0.25, (-4.45 - cx, -0.32), "#f29b30", 4)], position=(cx, 0),
        components=[{"type": "Explosive", "blowForce": 50, "blowRadius": 8, "shakeDuration": 0.6,
                     "explosionClip": "explosion"}])
    rocket = body("Rocket", PIVOT, 8, None, [
        poly(tube, red, 3), poly([(2.6, -0.55), (3.8, 0), (2.6, 0.55)], gold, 4)]
        + [box((0.45, 1.1), (x, 0), white, 4) for x in (-2.4, -1.2, 0.0, 1.2)],
        [poly_col(tube + [(3.8, 0)]), box_col((3.0, 0.5), (-0.6, 0.3), 0.0)],
        children=[charge, node("EndPush", position=(-3.5, 0)), node("StartPush", position=(-2.5, 0)),
                  node("Exhaust", position=(-3.7, 0), components=[flame],
                       children=[node("Smoke", position=(-0.5, 0), components=[smoke])])])
    rocket["components"][0]["angularDrag"] = 40.0
    # It leans up its launch rail, so the thrust climbs from the start (the poses lean with it).
    rocket["rotation"] = TILT

    def on_rocket(x, y):
        # A point given along the rocket (x along it, y across) in the vehicle's frame.
        a = math.radians(TILT)
        return (PIVOT[0] + x * math.cos(a) - y * math.sin(a), PIVOT[1] + x * math.sin(a) + y * math.cos(a))

    # The stand is scenery: it is not a part (tagged so), so it stays where it is when the rocket
    # goes.
    rail = [on_rocket(x, y) for x, y in ((-2.9, -0.58), (2.0, -0.58), (2.0, -0.85), (-2.9, -0.85))]
    # A stop at the rail's foot, behind the tail: the rocket rests against it, not sliding off.
    stop = [on_rocket(x, y) for x, y in ((-3.9, -0.15), (-3.55, -0.15), (-3.55, -0.85), (-3.9, -0.85))]
    steel, dark = "#6b717b", "#4a4f56"
    rear, front = on_rocket(-2.4, -0.8), on_rocket(1.4, -0.8)
    stand = body("Stand", (0, 0), 10, None, [
        line(rear, (rear[0] - 0.3, GROUND + 0.25), 0.2, steel, -2),
        line(front, (front[0] + 0.5, GROUND + 0.25), 0.2, steel, -2),
        line(on_rocket(-0.5, -0.8), (front[0] + 0.5, GROUND + 0.25), 0.12, steel, -2),
        poly(rail, dark, -2),
        poly(stop, dark, -2),
        line(on_rocket(-3.7, -0.85), rear, 0.2, dark, -2),
        box((6.4, 0.4), ((rear[0] + front[0]) / 2, GROUND + 0.2), dark, -2, 0.1)],
        [poly_col(rail), poly_col(stop), box_col((6.4, 0.4), ((rear[0] + front[0]) / 2, GROUND + 0.2))],
        tag="CustomItem")
    # It stands on the level as firmly as the level itself: a rocket resting on it is on the ground.
    for shape in stand["children"]:
        if shape["name"].startswith("Shape"):
            shape["components"].append({"type": "Ground"})
    launcher("fireworksmissile", "FireworkMissile", 10, 4000, "Fireworks Missile", "FireworksMissile",
             "FireworksMissile", 6000, 10, rocket,
             {"launchDuration": 1.2, "launchForce": 2000, "startpush": "Rocket/StartPush",
              "endpush": "Rocket/EndPush", "explo": "Rocket/Charge", "flame": "Rocket/Exhaust",
              "stars": "effects/firework_stars"},
             extra=[stand])


if __name__ == "__main__":
    sport_bike()
    motorbike()
    fashion_car()
    armored_car()
    school_bus()
    ball()
    cannon()
    ufo()
    fireworks_missile()
