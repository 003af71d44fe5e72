#!/usr/bin/env python3
"""Writes the pose sets under content/poses/ for the vehicles drawn in scripts/content/vehicles.py.

A pose is written as angles of every body part in its parent's frame. Here a pose is described
the way one places a rider: where the hip sits and how the back leans, and the points that the
hands and the ankles reach (on the bars, the wheel, the pegs); two-bone IK turns the points into
arm, forearm, thigh and shin angles. Points are in the vehicle's frame (the doll's root is placed
at the vehicle's root). Every angle is kept inside the limits of the doll's hinges.
Run: python3 scripts/content/poses.py
"""
import jsonstyle
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "poses")

# How far the firework rocket leans up its launch rail, and where its middle is; its poses are
# written for the rocket lying level with its middle at ROCKET_LEVEL, and turned and moved with it.
ROCKET_TILT = 35
ROCKET_PIVOT = (0, 0.4)
ROCKET_LEVEL = (0, -0.5)
# How high the ball sits on its kicking tee; its poses are written for the ball on the ground.
BALL_TEE = 1.5

# The skeleton of every doll template (joint offsets in the parent's frame).
SPINE = (0, 0.3)
CHEST = (0, 0.7)
NECK = (0, 0.95)
SHOULDER = (0, 0.75)
UPPER_ARM = 1.03   # shoulder to elbow
FOREARM = 1.12     # elbow to the hand's grip point
HIP_JOINT = (0, -0.25)
THIGH = 1.35
SHIN = 1.15

LIMITS = {"Spine": (-40, 25), "Chest": (-40, 25), "Head": (-50, 40), "LeftArm": (-70, 175),
          "RightArm": (-70, 175), "LeftHand": (0, 150), "RightHand": (0, 150), "LeftLeg": (-35, 130),
          "RightLeg": (-35, 130), "LeftKnee": (-150, 0), "RightKnee": (-150, 0), "LeftFoot": (-35, 30),
          "RightFoot": (-35, 30)}


def rot(v, deg):
    a = math.radians(deg)
    return (v[0] * math.cos(a) - v[1] * math.sin(a), v[0] * math.sin(a) + v[1] * math.cos(a))


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def limb_angle(d):
    """World angle of a limb that hangs along -y at 0 and points along d."""
    return math.degrees(math.atan2(d[0], -d[1]))


def two_bone(root, target, l1, l2, bend, who=""):
    """World angles of the upper and lower bone reaching from root to target; bend +1 turns the lower
    bone counter-clockwise from the upper (elbows), -1 clockwise (knees)."""
    d = (target[0] - root[0], target[1] - root[1])
    if math.hypot(*d) > l1 + l2 + 0.05:
        print("%s: %s is out of reach by %.2f; the limb stretches towards it" % (who, target, math.hypot(*d) - l1 - l2))
    dist = min(max(math.hypot(*d), abs(l1 - l2) + 1e-3), l1 + l2 - 1e-3)
    phi = limb_angle(d)
    a = math.degrees(math.acos((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist)))
    inner = math.degrees(math.acos((l1 * l1 + l2 * l2 - dist * dist) / (2 * l1 * l2)))
    upper = phi - bend * a
    lower = upper + bend * (180 - inner)
    return upper, lower


def clamp(name, v):
    lo, hi = LIMITS[name]
    return max(lo, min(hi, v))


def norm(a):
    while a > 180:
        a -= 360
    while a < -180:
        a += 360
    return a


def pose(name, hip, hip_angle=0, spine=0, chest=0, head=0, hands=None, ankles=None, feet=0,
         arms=None, legs=None):
    """hands/ankles: ((x, y) left, (x, y) right) targets; arms/legs: explicit local angles
    ((upper, lower) left, (upper, lower) right) when a limb reaches for nothing. feet: world angle
    of the soles (0 flat), or a pair."""
    parts = {"Hip": {"position": [round(hip[0], 3), round(hip[1], 3)], "angle": hip_angle}}
    spine = clamp("Spine", spine)
    chest = clamp("Chest", chest)
    parts["Spine"] = {"angle": spine}
    parts["Chest"] = {"angle": chest}
    parts["Head"] = {"angle": clamp("Head", head)}
    chest_world = hip_angle + spine + chest
    spine_pos = add(hip, rot(SPINE, hip_angle))
    chest_pos = add(spine_pos, rot(CHEST, hip_angle + spine))
    shoulder = add(chest_pos, rot(SHOULDER, chest_world))
    leg_root = add(hip, rot(HIP_JOINT, hip_angle))
    feet = feet if isinstance(feet, (list, tuple)) else (feet, feet)
    for i, side in enumerate(("Left", "Right")):
        if hands:
            up, low = two_bone(shoulder, hands[i], UPPER_ARM, FOREARM, +1, name + " " + side.lower() + " hand")
            a, h = norm(up - chest_world), norm(low - up)
        else:
            a, h = arms[i]
        parts[side + "Arm"] = {"angle": round(clamp(side + "Arm", a), 1)}
        parts[side + "Hand"] = {"angle": round(clamp(side + "Hand", h), 1)}
        if ankles:
            up, low = two_bone(leg_root, ankles[i], THIGH, SHIN, -1, name + " " + side.lower() + " ankle")
            lg, kn = norm(up - hip_angle), norm(low - up)
        else:
            lg, kn = legs[i]
        lg, kn = clamp(side + "Leg", lg), clamp(side + "Knee", kn)
        shin_world = hip_angle + lg + kn
        parts[side + "Leg"] = {"angle": round(lg, 1)}
        parts[side + "Knee"] = {"angle": round(kn, 1)}
        parts[side + "Foot"] = {"angle": round(clamp(side + "Foot", norm(feet[i] - shin_world)), 1)}
    order = ["Hip", "Spine", "Chest", "Head", "LeftArm", "LeftHand", "RightArm", "RightHand", "LeftLeg",
             "LeftKnee", "LeftFoot", "RightLeg", "RightKnee", "RightFoot"]
    return {"name": name, "parts": {k: parts[k] for k in order}}


def tilted(angle, origin, pivot, name, hip, hip_angle=0, spine=0, chest=0, head=0, hands=None, ankles=None,
           feet=0, arms=None, legs=None):
    """The same pose on a vehicle part turned by `angle` degrees about `origin` and moved there to
    `pivot`: every point goes with it, the hip and the soles turn with it; the joints' own angles
    stay as they are."""
    def turn(p):
        return add(pivot, rot((p[0] - origin[0], p[1] - origin[1]), angle))
    feet = feet if isinstance(feet, (list, tuple)) else (feet, feet)
    return pose(name, turn(hip), hip_angle + angle, spine, chest, head,
                hands=tuple(turn(h) for h in hands) if hands else None,
                ankles=tuple(turn(a) for a in ankles) if ankles else None,
                feet=tuple(f + angle for f in feet), arms=arms, legs=legs)


def write(prefix, comment, poses):
    jsonstyle.write(os.path.join(ROOT, prefix + ".json"), {"comment": comment, "blend": 0.15, "poses": poses})


def main():
    write("SportBike", "On the sport bike: tucked over the tank, sitting up, and standing on the pegs.", [
        pose("tucked", (-1.1, 0.95), -35, -20, -15, 40, hands=((1.55, 1.0), (1.75, 0.95)),
             ankles=((-0.45, -1.0), (-0.25, -1.05))),
        pose("upright", (-1.1, 0.95), -25, -15, -5, 25, hands=((1.4, 1.02), (1.6, 0.98)),
             ankles=((-0.4, -1.05), (-0.2, -1.1))),
        pose("sitting back", (-1.1, 0.95), -20, -20, -15, 30, hands=((1.4, 1.02), (1.6, 0.98)),
             ankles=((-0.3, -1.1), (-0.1, -1.1))),
    ])
    write("Motorbike", "On the cruiser: laid back with the feet forward, or leaning into the bars.", [
        pose("cruising", (-1.25, 0.62), 5, 0, 0, -5, hands=((0.2, 1.4), (0.4, 1.35)),
             ankles=((0.55, -1.2), (0.75, -1.25))),
        pose("leaning", (-1.25, 0.62), -25, -15, -10, 30, hands=((0.35, 1.5), (0.55, 1.45)),
             ankles=((-0.4, -1.55), (-0.2, -1.6))),
    ])
    seat = dict(hip=(-0.8, -0.05))
    write("FashionCar", "In the convertible: at the wheel, one arm on the door, and waving.", [
        pose("driving", seat["hip"], -5, -8, -5, 10, hands=((0.85, 0.55), (1.1, 0.3)),
             ankles=((1.2, -1.6), (1.4, -1.65))),
        pose("relaxed", seat["hip"], 8, 10, 5, -15, hands=((0.75, 0.7), (-0.2, -0.3)),
             ankles=((1.3, -1.7), (1.5, -1.7))),
        pose("waving", seat["hip"], 0, 0, 5, 15, hands=((0.95, 0.45), (0.2, 2.9)),
             ankles=((1.25, -1.65), (1.45, -1.7))),
    ])
    write("ArmoredCar", "In the armoured car: hunched at the wheel, braced, and laid back with one hand up.", [
        pose("driving", (-0.8, -0.05), -12, -15, -8, 25, hands=((0.8, 0.65), (1.05, 0.35)),
             ankles=((1.2, -1.65), (1.4, -1.7))),
        pose("braced", (-0.9, -0.05), 5, 5, 5, -5, hands=((0.6, 0.8), (0.75, 0.7)),
             ankles=((1.05, -1.65), (1.3, -1.7))),
        pose("laid back", (-0.9, -0.05), 15, 10, 5, -20, hands=((0.7, 0.6), (-0.2, 2.9)),
             ankles=((1.0, -1.6), (1.25, -1.65))),
    ])
    write("SchoolBus", "Behind the wheel of the school bus: driving, leaning out, and hands up.", [
        pose("driving", (2.9, -0.05), -5, -8, -5, 10, hands=((4.35, 0.65), (4.6, 0.3)),
             ankles=((4.4, -1.7), (4.6, -1.75))),
        pose("leaning", (2.8, -0.05), -15, -10, -10, 35, hands=((4.4, 0.7), (4.65, 0.4)),
             ankles=((4.4, -1.7), (4.6, -1.75))),
        pose("cheering", (2.9, -0.05), 5, 5, 5, -10, hands=((2.6, 2.6), (3.9, 2.5)),
             ankles=((4.5, -1.8), (4.7, -1.85))),
    ])
    # The ball sits BALL_TEE up on its kicking tee (as in vehicles.py).
    lift = (0, BALL_TEE)
    write("Ball", "Inside the ball: curled on the cradle, or braced against the shell.", [
        tilted(0, (0, 0), lift, "curled", (-0.4, -1.4), -15, -25, -20, 30, hands=((0.6, -1.45), (0.8, -1.55)),
               ankles=((0.6, -1.75), (0.75, -1.8))),
        tilted(0, (0, 0), lift, "braced", (0.0, -0.8), 0, 0, 5, 5, hands=((-1.5, 1.6), (1.5, 1.7)),
               ankles=((-0.9, -1.75), (0.9, -1.75))),
    ])
    write("Cannon", "Loaded in the cannon: lying along the barrel, head and arms out of the muzzle, ready to fly.", [
        pose("loaded", (1.47, 0.2), -66, 0, 0, 10, arms=((165, 10), (170, 5)),
             legs=((0, 0), (4, -6)), feet=24),
    ])
    write("UFO", "In the saucer's dome: at the controls, kneeling and waving, and pressed against the glass.", [
        pose("piloting", (-0.6, 0.05), -10, -5, -5, 15, hands=((0.9, 0.1), (1.05, 0.0)),
             ankles=((1.2, -0.35), (1.4, -0.35))),
        pose("kneeling", (0.0, 0.95), 0, 5, 5, 10, hands=((-0.9, 3.3), (1.1, 3.5)),
             ankles=((-0.9, -0.3), (-0.7, -0.3)), feet=(-30, -30)),
        pose("pressed", (-0.5, 1.35), -30, -20, -15, 35, hands=((2.3, 2.4), (2.6, 1.8)),
             ankles=((-0.6, -0.35), (-0.2, -0.35))),
    ])
    # The rocket leans up its launch rail (as in vehicles.py).
    write("FireworksMissile", "On the rocket: astride it hanging on, and surfing it standing up.", [
        tilted(ROCKET_TILT, ROCKET_LEVEL, ROCKET_PIVOT, "astride", (-0.8, 0.5), -20, -20, -15, 35,
               hands=((0.7, 0.05), (0.9, 0.0)), ankles=((-0.3, -1.2), (0.0, -1.2))),
        tilted(ROCKET_TILT, ROCKET_LEVEL, ROCKET_PIVOT, "surfing", (-0.4, 2.55), 0, 5, 5, 5, arms=((60, 30), (-40, 20)),
               ankles=((-1.4, 0.25), (0.6, 0.25)), feet=(10, -10)),
    ])


if __name__ == "__main__":
    main()
