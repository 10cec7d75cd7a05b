#!/usr/bin/env python3
"""Makes the animation controllers in assets/controllers/ (format: docs/animation.md).

Rebuild them (from the repository root) after changing a pose below:

    python3 scripts/make_controllers.py            # writes assets/controllers/*.controller.json
    python3 scripts/make_controllers.py OUT_DIR    # or somewhere else

People (human, hunter, woman) animate the bones of models/Humanoid by name. A clip is a few
key poses; every key gives every bone its rotation and the hips their position, because a
clip only moves what it has tracks for: a state that left a bone out would keep whatever
pose the previous state left it in. Poses list only what differs from standing; unless a
key says otherwise the hips are lowered or raised so the lowest foot (or knee) touches the
ground, worked out from the rig's measurements as read from the Humanoid prefab (so run
make_models.py first when the rig changes).

Angles follow the engine: degrees, Z then X then Y, left-handed. On a limb hanging down,
x < 0 swings it forward and x > 0 back; z < 0 raises a left limb out to the side and z > 0
a right one. On the head and spine x > 0 bows forward.
"""
import json
import math
import os
import sys

import artjson

# --- the Humanoid rig, read from its prefab (scripts/make_models.py makes it) -------------

BONE_NAMES = ["Hips", "Spine", "Head", "UpperArm_L", "LowerArm_L", "UpperArm_R", "LowerArm_R",
              "UpperLeg_L", "LowerLeg_L", "UpperLeg_R", "LowerLeg_R"]


def read_rig():
    """Each bone's parent, path from the root and rest position, and the points of the lower
    leg that can touch the ground (heel, sole and toe of the shoe, and the knee cap)."""
    path = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        "assets", "prefabs", "models", "Humanoid.json")
    with open(path, encoding="utf-8") as f:
        objects = {o["id"]: o for o in json.load(f)["objects"]}
    bones = {}
    for name in BONE_NAMES:
        parent = objects[name]["parent"]
        parent = parent if parent in BONE_NAMES else None
        route = bones[parent]["path"] + "/" + name if parent else name
        bones[name] = {"parent": parent, "path": route, "offset": tuple(objects[name].get("position", (0, 0, 0)))}
    foot = objects["Foot_L"]
    (_, fy, fz), (_, length, height) = foot["position"], foot["scale"]  # a capsule turned to lie along Z
    sole = fy - height / 2
    knee = objects["LowerLeg_L_mesh"]["scale"][2] / 2
    contacts = ((0, sole + 0.3 * height, fz - 0.8 * length), (0, sole, fz), (0, sole + 0.3 * height, fz + 0.8 * length),
                (0, 0, knee))
    return bones, contacts


BONES, CONTACTS = read_rig()
HIPS_HEIGHT = BONES["Hips"]["offset"][1]


def rotation(euler):
    """The engine's FromEuler as a 3x3 matrix: Ry * Rx * Rz."""
    x, y, z = (math.radians(a) for a in euler)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rx = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    ry = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))
    rz = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))
    return mul(ry, mul(rx, rz))


def mul(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


def apply(m, v):
    return tuple(sum(m[i][k] * v[k] for k in range(3)) for i in range(3))


def add(a, b):
    return tuple(p + q for p, q in zip(a, b))


def frame(pose, bone):
    """The bone's rotation and origin in the root's space."""
    info = BONES[bone]
    local = rotation(pose[bone])
    offset = pose["Hips_pos"] if bone == "Hips" else info["offset"]
    if not info["parent"]:
        return local, tuple(offset)
    rot, origin = frame(pose, info["parent"])
    return mul(rot, local), add(origin, apply(rot, offset))


def point(pose, bone, local):
    rot, origin = frame(pose, bone)
    return add(origin, apply(rot, local))


def lowest_contact(pose):
    """The lowest y any contact point reaches with the hips at the given position."""
    return min(point(pose, "LowerLeg_" + side, c)[1] for side in ("L", "R") for c in CONTACTS)


# --- poses --------------------------------------------------------------------------------


def stand():
    pose = {b: (0.0, 0.0, 0.0) for b in BONE_NAMES}
    pose.update({"UpperArm_L": (0.0, 0.0, -6.0), "UpperArm_R": (0.0, 0.0, 6.0),
                 "LowerArm_L": (-8.0, 0.0, 0.0), "LowerArm_R": (-8.0, 0.0, 0.0)})
    pose["Hips_pos"] = (0.0, HIPS_HEIGHT, 0.0)
    return pose


def pose(lift=0.0, planted=True, **bones):
    """A key pose: standing with the given bones changed. Planted poses put the lowest
    contact on the ground, then `lift` raises them (a jump)."""
    p = stand()
    for name, value in bones.items():
        p[name] = tuple(float(v) for v in value)
    if planted:
        x, y, z = p["Hips_pos"]
        p["Hips_pos"] = (x, y - lowest_contact(p) + lift, z)
    return p


def sym(left):
    """Right-side angles mirroring a left-side limb's."""
    x, y, z = left
    return (x, -y, -z)


def arms(upper, lower):
    return {"UpperArm_L": upper, "UpperArm_R": sym(upper), "LowerArm_L": lower, "LowerArm_R": sym(lower)}


def legs(upper, lower):
    return {"UpperLeg_L": upper, "UpperLeg_R": sym(upper), "LowerLeg_L": lower, "LowerLeg_R": sym(lower)}


def mirror(p):
    """The same pose with left and right swapped (the other half of a walk cycle)."""
    out = {}
    for name, value in p.items():
        other = name[:-1] + ("R" if name.endswith("L") else "L") if name[-2:] in ("_L", "_R") else name
        if name == "Hips_pos":
            out[name] = (-value[0], value[1], value[2])
        else:
            out[other] = sym(value)
    return out


def cycle(*keys):
    """Evenly spaced keys of a looping clip; the first pose closes the loop."""
    return list(keys) + [keys[0]]


def stride(contact, passing):
    """A walk or run cycle from its left-foot contact and the passing pose after it."""
    return cycle(contact, passing, mirror(contact), mirror(passing))


# --- clips --------------------------------------------------------------------------------


def clip(name, length, keys, loop=True, times=None):
    """Tracks for every bone (rotation) and the hips (position), smooth between keys. Keys
    are evenly spaced over the length unless `times` gives them."""
    times = times or [length * k / (len(keys) - 1) for k in range(len(keys))]
    assert len(times) == len(keys) and abs(times[-1] - length) < 1e-9, name
    tracks = []

    def track(path, prop, values):
        if all(max(abs(a - b) for a, b in zip(v, values[0])) < 1e-4 for v in values):
            keys_out = [{"t": 0, "value": list(values[0])}]  # held the whole clip
        else:
            keys_out = [{"t": t, "value": list(v)} for t, v in zip(times, values)]
        tracks.append({"path": path, "property": prop, "interpolation": "smooth", "keys": keys_out})

    track("Hips", "localPosition", [k["Hips_pos"] for k in keys])
    for bone in BONE_NAMES:
        track(BONES[bone]["path"], "localEulerAngles", [k[bone] for k in keys])
    return {"name": name, "length": length, "loop": loop, "tracks": tracks}


def human_clips():
    idle = cycle(stand(), pose(Spine=(-2.5, 0, 0), Head=(1.5, 0, 2), **arms((0, 0, -9), (-11, 0, 0))))

    walk = stride(
        pose(Spine=(4, -6, 0), Head=(-3, 5, 0), UpperArm_L=(24, 0, -6), LowerArm_L=(-10, 0, 0),
             UpperArm_R=(-24, 0, 6), LowerArm_R=(-28, 0, 0),
             UpperLeg_L=(-28, 0, 0), LowerLeg_L=(6, 0, 0), UpperLeg_R=(22, 0, 0), LowerLeg_R=(22, 0, 0)),
        pose(lift=0.02, Spine=(4, 0, 0), **arms((0, 0, -6), (-16, 0, 0)),
             UpperLeg_L=(2, 0, 0), LowerLeg_L=(6, 0, 0), UpperLeg_R=(-18, 0, 0), LowerLeg_R=(48, 0, 0)))

    run = stride(
        pose(Spine=(14, -9, 0), Head=(-9, 8, 0), UpperArm_L=(45, 0, -10), LowerArm_L=(-70, 0, 0),
             UpperArm_R=(-50, 0, 10), LowerArm_R=(-95, 0, 0),
             UpperLeg_L=(-45, 0, 0), LowerLeg_L=(18, 0, 0), UpperLeg_R=(28, 0, 0), LowerLeg_R=(65, 0, 0)),
        pose(lift=0.07, Spine=(14, 0, 0), Head=(-9, 0, 0), **arms((0, 0, -10), (-85, 0, 0)),
             UpperLeg_L=(-5, 0, 0), LowerLeg_L=(25, 0, 0), UpperLeg_R=(-62, 0, 0), LowerLeg_R=(105, 0, 0)))

    stun_legs = legs((-12, 0, -3), (22, 0, 0))
    stun = cycle(
        pose(Spine=(6, 0, 9), Head=(10, 0, -14), UpperArm_L=(8, 0, -4), UpperArm_R=(-6, 0, 12),
             LowerArm_L=(-6, 0, 0), LowerArm_R=(-12, 0, 0), **stun_legs),
        pose(Spine=(12, 0, 0), Head=(17, 0, 0), UpperArm_L=(-6, 0, -10), UpperArm_R=(-6, 0, 10),
             LowerArm_L=(-14, 0, 0), LowerArm_R=(-14, 0, 0), **stun_legs),
        pose(Spine=(6, 0, -9), Head=(10, 0, 14), UpperArm_L=(-6, 0, -12), UpperArm_R=(8, 0, 4),
             LowerArm_L=(-12, 0, 0), LowerArm_R=(-6, 0, 0), **stun_legs),
        pose(Spine=(1, 0, 0), Head=(4, 0, 0), UpperArm_L=(6, 0, -6), UpperArm_R=(6, 0, 6),
             LowerArm_L=(-6, 0, 0), LowerArm_R=(-6, 0, 0), **stun_legs))

    scare_legs = legs((-10, 0, -4), (16, 0, 0))
    scare = cycle(
        pose(Spine=(-10, 0, 0), Head=(-12, 0, 0), **arms((-12, 0, -156), (-22, 0, 0)), **scare_legs),
        pose(Spine=(-8, 0, 2), Head=(-10, 0, 4), **arms((-8, 0, -146), (-32, 0, 0)), **scare_legs))

    pulled = cycle(
        pose(planted=False, Spine=(-5, 0, 0), Head=(-14, 0, 0), **arms((-6, 0, -172), (-8, 0, 0)),
             UpperLeg_L=(-16, 0, -3), LowerLeg_L=(24, 0, 0), UpperLeg_R=(10, 0, 3), LowerLeg_R=(12, 0, 0)),
        pose(planted=False, Spine=(-5, 0, 0), Head=(-10, 0, 0), **arms((-2, 0, -168), (-14, 0, 0)),
             UpperLeg_L=(10, 0, -3), LowerLeg_L=(12, 0, 0), UpperLeg_R=(-16, 0, 3), LowerLeg_R=(24, 0, 0)))

    catch = cycle(
        pose(planted=False, Spine=(-8, 10, 4), Head=(-6, 0, 12),
             UpperArm_L=(-125, 0, -30), LowerArm_L=(-40, 0, 0), UpperArm_R=(-60, 0, 50), LowerArm_R=(-10, 0, 0),
             UpperLeg_L=(-38, 0, 0), LowerLeg_L=(55, 0, 0), UpperLeg_R=(12, 0, 0), LowerLeg_R=(10, 0, 0)),
        pose(planted=False, Spine=(-8, -10, -4), Head=(-6, 0, -12),
             UpperArm_L=(-60, 0, -50), LowerArm_L=(-10, 0, 0), UpperArm_R=(-125, 0, 30), LowerArm_R=(-40, 0, 0),
             UpperLeg_L=(12, 0, 0), LowerLeg_L=(10, 0, 0), UpperLeg_R=(-38, 0, 0), LowerLeg_R=(55, 0, 0)))

    win = cycle(
        pose(Spine=(10, 0, 0), Head=(-4, 0, 0), **arms((-20, 0, -140), (-12, 0, 0)), **legs((-32, 0, -4), (52, 0, 0))),
        pose(lift=0.17, Spine=(-8, 0, 0), Head=(-12, 0, 0), **arms((0, 0, -166), (-6, 0, 0)),
             **legs((-18, 0, -6), (36, 0, 0))),
        pose(Spine=(2, 0, 0), Head=(-6, 0, 0), **arms((-10, 0, -150), (-20, 0, 0)), **legs((-12, 0, -4), (18, 0, 0))))

    cry_legs = legs((-4, 0, 0), (6, 0, 0))
    cry = cycle(
        pose(Spine=(12, 0, 0), Head=(26, 0, -4), UpperArm_L=(-35, 20, -8), LowerArm_L=(-118, 0, 0),
             UpperArm_R=(-35, -20, 8), LowerArm_R=(-118, 0, 0), **cry_legs),
        pose(Spine=(16, 0, 0), Head=(31, 0, 4), UpperArm_L=(-38, 20, -11), LowerArm_L=(-114, 0, 0),
             UpperArm_R=(-38, -20, 11), LowerArm_R=(-114, 0, 0), **cry_legs))

    # Lying on the back along the figure's own Z (head towards -Z), the root on the mattress.
    lying = dict(planted=False, Hips=(-90, 0, 0), Hips_pos=(0, 0.12, 0), Head=(0, 18, 0),
                 **arms((0, 0, -7), (-10, 0, 0)), **legs((-3, 0, -2), (4, 0, 0)))
    sleep = cycle(pose(Spine=(0, 0, 0), **lying), pose(**dict(lying, Spine=(-3, 0, 0), Head=(-2, 18, 0))))

    hold_on = cycle(
        pose(Spine=(-3, 0, 0), Head=(-5, 0, 0), **arms((-15, 0, -78), (0, 0, -95))),
        pose(Spine=(-4, 0, 0), Head=(-4, 0, 2), **arms((-15, 0, -82), (0, 0, -92))))

    gun_legs = dict(UpperLeg_L=(-8, 0, -6), LowerLeg_L=(6, 0, 0), UpperLeg_R=(6, 0, 6), LowerLeg_R=(4, 0, 0))
    show_gun = cycle(
        pose(Spine=(0, -16, 0), Head=(0, 16, 0), UpperArm_R=(-86, 0, 4), LowerArm_R=(-4, 0, 0),
             UpperArm_L=(12, 0, -12), LowerArm_L=(-20, 0, 0), **gun_legs),
        pose(Spine=(-2, -16, 0), Head=(-1, 16, 0), UpperArm_R=(-84, 0, 4), LowerArm_R=(-4, 0, 0),
             UpperArm_L=(12, 0, -14), LowerArm_L=(-22, 0, 0), **gun_legs))

    shrug = pose(Spine=(-4, 0, 0), Head=(4, 0, 10), **arms((-18, 0, -32), (-80, -30, 0)))
    empty = [stand(), shrug, shrug, stand()]

    return [
        clip("human_idle", 2.4, idle),
        clip("human_walk", 1.0, walk),
        clip("human_run", 0.6, run),
        clip("human_stun", 1.6, stun),
        clip("human_scare", 0.5, scare),
        clip("human_pulled", 1.2, pulled),
        clip("human_catch", 0.7, catch),
        clip("human_win", 0.8, win),
        clip("human_cry", 1.2, cry),
        clip("human_sleep", 3.0, sleep),
        clip("human_hold_on", 1.6, hold_on),
        clip("human_show_gun", 2.0, show_gun),
        clip("human_empty", 1.2, empty, loop=False, times=[0, 0.3, 0.9, 1.2]),
    ]


def hunter_clips():
    hunch = dict(Spine=(9, 0, 0), Head=(-6, 0, 0), **arms((-16, 0, -10), (-32, 0, 0)), **legs((-6, 0, -2), (10, 0, 0)))
    idle = cycle(pose(**hunch), pose(**dict(hunch, Spine=(6, 0, 0), Head=(-4, 0, 3))))

    # Creeping up on tiptoe: bent low, high careful steps, hands ready to grab.
    creep_arms = arms((-58, 0, -16), (-48, 0, 0))
    walk = stride(
        pose(Spine=(24, -5, 0), Head=(-20, 4, 0), **creep_arms,
             UpperLeg_L=(-48, 0, 0), LowerLeg_L=(32, 0, 0), UpperLeg_R=(14, 0, 0), LowerLeg_R=(42, 0, 0)),
        pose(lift=0.02, Spine=(24, 0, 0), Head=(-20, 0, 0), **creep_arms,
             UpperLeg_L=(-22, 0, 0), LowerLeg_L=(26, 0, 0), UpperLeg_R=(-64, 0, 0), LowerLeg_R=(96, 0, 0)))

    run = stride(
        pose(Spine=(20, -9, 0), Head=(-14, 8, 0), UpperArm_L=(40, 0, -12), LowerArm_L=(-60, 0, 0),
             UpperArm_R=(-70, 0, 12), LowerArm_R=(-50, 0, 0),
             UpperLeg_L=(-48, 0, 0), LowerLeg_L=(18, 0, 0), UpperLeg_R=(30, 0, 0), LowerLeg_R=(70, 0, 0)),
        pose(lift=0.07, Spine=(20, 0, 0), Head=(-14, 0, 0), **arms((-20, 0, -12), (-70, 0, 0)),
             UpperLeg_L=(-5, 0, 0), LowerLeg_L=(25, 0, 0), UpperLeg_R=(-65, 0, 0), LowerLeg_R=(110, 0, 0)))

    grab = pose(Spine=(18, 0, 0), Head=(-14, 0, 0), **arms((-88, 0, -4), (-18, 0, 0)),
                UpperLeg_L=(-30, 0, 0), LowerLeg_L=(30, 0, 0), UpperLeg_R=(18, 0, 0), LowerLeg_R=(10, 0, 0))
    attack = [pose(**hunch),
              pose(Spine=(30, 0, 0), Head=(-22, 0, 0), **arms((-100, 0, -8), (-6, 0, 0)),
                   UpperLeg_L=(-42, 0, 0), LowerLeg_L=(42, 0, 0), UpperLeg_R=(24, 0, 0), LowerLeg_R=(8, 0, 0)),
              grab]

    # Tied up: arms pinned to the sides, wriggling (variant 0) or down on his knees (1).
    tied = arms((0, 0, -3), (0, 0, 0))
    catch = cycle(
        pose(Hips=(0, 8, -5), Spine=(0, -8, 10), Head=(0, 0, 12), **tied, **legs((0, 0, 0), (4, 0, 0))),
        pose(Hips=(0, -8, 5), Spine=(0, 8, -10), Head=(0, 0, -12), **tied, **legs((0, 0, 0), (4, 0, 0))))
    kneel = legs((-4, 0, -4), (90, 0, 0))
    catch_2 = cycle(
        pose(Spine=(14, 0, 8), Head=(20, 0, -10), **tied, **kneel),
        pose(Spine=(14, 0, -8), Head=(20, 0, 10), **tied, **kneel))

    # In the barrel (1.1 tall, 0.36 round): legs out of its bottom with quick short steps,
    # the rest crouched inside; hiding, he squats with his seat to its back.
    in_barrel = dict(Hips_pos=(0, HIPS_HEIGHT, -0.08), Spine=(10, 0, 0), Head=(30, 0, 0),
                     **arms((-5, 25, -4), (-120, 0, 0)))
    walk_barrel = stride(
        pose(**in_barrel, UpperLeg_L=(-70, 0, 0), LowerLeg_L=(85, 0, 0), UpperLeg_R=(-40, 0, 0), LowerLeg_R=(95, 0, 0)),
        pose(lift=0.015, **in_barrel, UpperLeg_L=(-55, 0, 0), LowerLeg_L=(90, 0, 0), UpperLeg_R=(-75, 0, 0),
             LowerLeg_R=(120, 0, 0)))
    squat = dict(Hips_pos=(0, HIPS_HEIGHT, -0.2), Spine=(15, 0, 0), Head=(35, 0, 0), **arms((-30, 30, -3), (-60, 0, 0)),
                 **legs((-125, 0, -5), (152, 0, 0)))
    hide = cycle(pose(**squat), pose(**dict(squat, Spine=(13, 0, 0), Head=(33, 0, 0))))
    attack_barrel = [pose(**squat),
                     pose(lift=0.22, Spine=(-6, 0, 0), Head=(-12, 0, 0), **arms((-10, 0, -150), (-20, 0, 0)),
                          **legs((-6, 0, -3), (8, 0, 0))),
                     grab]

    return [
        clip("hunter_idle", 2.4, idle),
        clip("hunter_walk", 1.2, walk),
        clip("hunter_run", 0.6, run),
        clip("hunter_attack", 0.7, attack, loop=False, times=[0, 0.25, 0.7]),
        clip("hunter_catch", 0.8, catch),
        clip("hunter_catch_2", 1.4, catch_2),
        clip("hunter_walk_barrel", 0.7, walk_barrel),
        clip("hunter_hide", 1.6, hide),
        clip("hunter_attack_barrel", 0.8, attack_barrel, loop=False, times=[0, 0.3, 0.8]),
    ]


# --- the barrel and the hero's arm ---------------------------------------------------------

BARREL_RADIUS = 0.36  # of its staves, the edge it tips over on
BARREL_LIFT = 0.5     # how high it rides when worn by a walking hunter, showing his legs


def transform_clip(name, length, tracks, loop=True, times=None):
    """A clip of explicit keys: tracks is {(path, property): [values]} with one value per key
    (or a single held value)."""
    count = max(len(v) for v in tracks.values())
    if times is None:
        times = [length * k / (count - 1) for k in range(count)] if count > 1 else [0]
    out = []
    for (path, prop), values in tracks.items():
        keys = [{"t": 0, "value": list(values[0])}] if len(values) == 1 else \
            [{"t": t, "value": list(v)} for t, v in zip(times, values)]
        out.append({"path": path, "property": prop, "interpolation": "smooth", "keys": keys})
    return {"name": name, "length": length, "loop": loop, "tracks": out}


def tip_over(axis, sign, steps=4):
    """Body positions and angles that roll the barrel over its bottom edge until it lies on
    its side: the edge stays put while the barrel turns about it."""
    positions, angles = [], []
    for k in range(steps + 1):
        a = math.radians(88.0 * k / steps)
        # Turning by a about the edge at distance r from the pivot moves the pivot by
        # r (1 - cos a) along the ground (towards the fall) and r sin a up.
        along, up = -sign * BARREL_RADIUS * (1 - math.cos(a)), BARREL_RADIUS * math.sin(a)
        if axis == "z":
            positions.append((along, up, 0.0))
            angles.append((0.0, 0.0, sign * math.degrees(a)))
        else:
            positions.append((0.0, up, along))
            angles.append((-sign * math.degrees(a), 0.0, 0.0))
    return positions, angles


def barrel_clips():
    rest_pos, rest_rot, rest_scale = (0, 0, 0), (0, 0, 0), (1, 1, 1)
    lifted = (0, BARREL_LIFT, 0)
    tip_side_pos, tip_side_rot = tip_over("z", 1)
    tip_back_pos, tip_back_rot = tip_over("x", 1)
    return [
        transform_clip("barrel_idle", 1.0, {("Body", "localPosition"): [rest_pos],
                                            ("Body", "localEulerAngles"): [rest_rot],
                                            ("Body", "localScale"): [rest_scale]}),
        transform_clip("barrel_walk", 0.7, {
            ("Body", "localPosition"): [lifted, (0, BARREL_LIFT + 0.04, 0), lifted, (0, BARREL_LIFT + 0.04, 0), lifted],
            ("Body", "localEulerAngles"): [(0, 0, 7), (0, 0, 0), (0, 0, -7), (0, 0, 0), (0, 0, 7)],
            ("Body", "localScale"): [rest_scale]}),
        transform_clip("barrel_hide", 0.5, {
            ("Body", "localPosition"): [lifted, rest_pos, rest_pos, rest_pos],
            ("Body", "localEulerAngles"): [rest_rot],
            ("Body", "localScale"): [rest_scale, (1.1, 0.86, 1.1), (0.97, 1.04, 0.97), rest_scale]},
            loop=False, times=[0, 0.2, 0.35, 0.5]),
        transform_clip("barrel_attack", 0.6, {
            ("Body", "localPosition"): [rest_pos, (0, 1.0, -0.1), (0, 1.25, -0.25)],
            ("Body", "localEulerAngles"): [rest_rot, (-12, 0, 0), (-24, 0, 6)],
            ("Body", "localScale"): [rest_scale]},
            loop=False, times=[0, 0.25, 0.6]),
        transform_clip("barrel_catch", 0.6, {("Body", "localPosition"): tip_side_pos,
                                             ("Body", "localEulerAngles"): tip_side_rot,
                                             ("Body", "localScale"): [rest_scale]}, loop=False),
        transform_clip("barrel_catch_2", 0.6, {("Body", "localPosition"): tip_back_pos,
                                               ("Body", "localEulerAngles"): tip_back_rot,
                                               ("Body", "localScale"): [rest_scale]}, loop=False),
    ]


def hand_clips():
    return [
        transform_clip("hand_idle", 2.0, {
            ("Arm", "localPosition"): [(0, 0, 0)],
            ("Arm", "localEulerAngles"): [(0, 0, 0), (-2, 1, 0), (0, 0, 0)],
            ("Arm/Hand", "localEulerAngles"): [(0, 0, 0), (-5, 0, 0), (0, 0, 0)]}),
        # The throw: cock the wrist, flick it down as the arm thrusts forward (0.2 s, when the
        # rope leaves the hand), then settle back. The whoosh (the arm's own sound) starts with
        # the flick.
        dict(transform_clip("hand_fire", 0.45, {
            ("Arm", "localPosition"): [(0, 0, 0), (0, 0.01, -0.04), (0, 0, 0.13), (0, 0, 0)],
            ("Arm", "localEulerAngles"): [(0, 0, 0), (-6, 0, 0), (4, 0, 0), (0, 0, 0)],
            ("Arm/Hand", "localEulerAngles"): [(0, 0, 0), (-40, 0, 0), (28, 0, 0), (0, 0, 0)]},
            loop=False, times=[0, 0.07, 0.2, 0.45]), events=[{"time": 0.07, "operation": "Play"}]),
    ]


def slap_hand_clips():
    return [
        transform_clip("slap_idle", 2.0, {("Arm/Glove", "localEulerAngles"): [(0, 0, 0), (0, -6, 0), (0, 0, 0)]}),
        # The blow at the end of the half turn: the glove draws back, whips through and swells
        # for a moment, then settles.
        transform_clip("slap_hit", 0.4, {
            ("Arm/Glove", "localEulerAngles"): [(0, 0, 0), (0, -45, 0), (0, 35, 0), (0, 0, 0)],
            ("Arm/Glove", "localScale"): [(1, 1, 1), (1.1, 1.1, 1.1), (1.25, 1.25, 1.25), (1, 1, 1)]},
            loop=False, times=[0, 0.1, 0.2, 0.4]),
    ]


# --- controllers --------------------------------------------------------------------------


def controller(clips, states, default, int_params=(), extra=(), float_params=()):
    """`states` maps a state to (clip, trigger, extra conditions); each state with a trigger
    is reached from any state by it (also from itself, so a trigger never waits set for a
    later state change); a state without one is only the default or the end of another.
    `extra` adds transitions (clip ends)."""
    triggers = []
    transitions = []
    for state, (clip_name, trigger, conditions) in states.items():
        if trigger is None:
            continue
        if trigger not in triggers:
            triggers.append(trigger)
        transitions.append({"from": "any state", "to": state, "canTransitionToSelf": True,
                            "conditions": [{"parameter": trigger}] + list(conditions)})
    transitions.extend(extra)
    parameters = [{"name": t, "type": "trigger"} for t in triggers]
    parameters += [{"name": p, "type": "int", "default": 0} for p in int_params]
    parameters += [{"name": p, "type": "float", "default": 0} for p in float_params]
    return {
        "parameters": parameters,
        "clips": clips,
        "layers": [{"name": "Base", "defaultState": default,
                    "states": [{"name": s, "clip": c} for s, (c, _, _) in states.items()]}],
        "transitions": transitions,
    }


def plain(names, prefix):
    """State name -> (clip, trigger, no extra conditions) for states named like their clips."""
    return {n: ("%s_%s" % (prefix, snake(n)), n, ()) for n in names}


def snake(name):
    return "".join(("_" + c.lower()) if c.isupper() and i else c.lower() for i, c in enumerate(name)).replace("__", "_")


def type_catch(value):
    return {"parameter": "TypeCatch", "mode": "equals" if value else "notEquals", "value": 1}


HUMAN_STATES = ["Idle", "Walk", "Run", "Stun", "Scare", "Pulled", "Catch", "Win", "Cry", "Sleep", "HoldOn",
                "ShowGun", "Empty"]


def human(default):
    return controller(human_clips(), plain(HUMAN_STATES, "human"), default,
                      extra=[{"from": "Empty", "to": "Idle", "exitTime": 1}])


def hunter():
    states = plain(["Idle", "Walk", "Run", "Attack", "Walk_Barrel", "Hide", "Attack_Barrel"], "hunter")
    states["Catch"] = ("hunter_catch", "Catch", (type_catch(0),))
    states["Catch_2"] = ("hunter_catch_2", "Catch", (type_catch(1),))
    return controller(hunter_clips(), states, "Idle", int_params=["TypeCatch"])


def barrel():
    states = {"Idle": ("barrel_idle", None, ())}
    states.update(plain(["Walk", "Hide", "Attack"], "barrel"))
    states["Catch"] = ("barrel_catch", "Catch", (type_catch(0),))
    states["Catch_2"] = ("barrel_catch_2", "Catch", (type_catch(1),))
    return controller(barrel_clips(), states, "Idle", int_params=["TypeCatch"])


def hand():
    return controller(hand_clips(), {"Idle": ("hand_idle", None, ()), "Fire": ("hand_fire", "Fire", ())}, "Idle",
                      extra=[{"from": "Fire", "to": "Idle", "exitTime": 1}])


def slap_hand():
    return controller(slap_hand_clips(), {"Idle": ("slap_idle", None, ()), "Slap": ("slap_hit", "Slap", ())}, "Idle",
                      extra=[{"from": "Slap", "to": "Idle", "exitTime": 1}])


def leap():
    """The leaping hero: stands until "Action" stretches him out for the reach, "Idle" again
    when he is back."""
    clips = [c for c in human_clips() if c["name"] in ("human_idle", "human_hold_on")]
    return controller(clips, {"Idle": ("human_idle", "Idle", ()), "Action": ("human_hold_on", "Action", ())},
                      "Idle")


# The grapple hero's clips drive the model under its CenterRotate node (the controller sits on
# that node, beside the grapple gun that the clips' events call), so their tracks reach it by
# name.
GRAPPLE_MODEL = "Hero"
GRAPPLE_THROW = 0.3        # the throw clip; the grapple leaves the hand half-way through
GRAPPLE_ROPE_OUT = 0.15
GRAPPLE_SWING = 3.2        # on the rope and in the air; the landing check is at its end
GRAPPLE_LAND = 0.4


def prefixed(clip_doc, prefix):
    """The same clip with every track's path under `prefix`."""
    for track in clip_doc["tracks"]:
        track["path"] = prefix + "/" + track["path"]
    return clip_doc


def grapple_clips():
    idle = next(c for c in human_clips() if c["name"] == "human_idle")
    hold_up = dict(UpperArm_R=(-168, 0, 6), LowerArm_R=(-6, 0, 0))
    throw = [stand(),
             pose(Spine=(-4, -10, 0), Head=(-12, 0, 0), UpperArm_R=(-70, 0, 20), LowerArm_R=(-60, 0, 0),
                  UpperArm_L=(-20, 0, -12), LowerArm_L=(-20, 0, 0)),
             pose(lift=0.05, Spine=(-6, 0, 0), Head=(-16, 0, 0), UpperArm_L=(-24, 0, -16), LowerArm_L=(-24, 0, 0),
                  **hold_up)]
    # Hanging from the rope: the right hand high, knees drawn up as he swings, then the legs
    # reaching down for the roof.
    hang = dict(planted=False, Head=(-14, 0, 0), UpperArm_L=(-30, 0, -24), LowerArm_L=(-30, 0, 0), **hold_up)
    swing = [pose(Spine=(-6, 0, 0), **hang, **legs((-20, 0, -4), (30, 0, 0))),
             pose(Spine=(-4, 0, 0), **hang, **legs((-60, 0, -6), (90, 0, 0))),
             pose(Spine=(-2, 0, 0), **hang, **legs((-40, 0, -6), (70, 0, 0))),
             pose(Spine=(2, 0, 0), **dict(hang, UpperArm_R=(-120, 0, 20)), **legs((-14, 0, -6), (20, 0, 0))),
             pose(Spine=(4, 0, 0), **dict(hang, UpperArm_R=(-100, 0, 20)), **legs((-24, 0, -6), (34, 0, 0)))]
    land = [pose(Spine=(16, 0, 0), Head=(-10, 0, 0), **arms((-30, 0, -40), (-30, 0, 0)), **legs((-70, 0, -4), (100, 0, 0))),
            stand()]
    return [prefixed(idle, GRAPPLE_MODEL),
            prefixed(dict(clip("grapple_throw", GRAPPLE_THROW, throw, loop=False),
                          events=[{"time": GRAPPLE_ROPE_OUT, "operation": "StartThrow"}]), GRAPPLE_MODEL),
            prefixed(dict(clip("grapple_swing", GRAPPLE_SWING, swing, loop=False,
                               times=[0, 0.6, 1.6, 2.4, GRAPPLE_SWING]),
                          events=[{"time": GRAPPLE_SWING, "operation": "EndJump"}]), GRAPPLE_MODEL),
            prefixed(clip("grapple_land", GRAPPLE_LAND, land, loop=False), GRAPPLE_MODEL)]


def grapple():
    """The grapple hero: "Throw" plays the throw (its event fires the grapple) and then the
    swing, whose end calls the landing check; "EndJump" is the landing, back to standing."""
    states = {"Idle": ("human_idle", None, ()), "Throw": ("grapple_throw", "Throw", ()),
              "Swing": ("grapple_swing", None, ()), "Land": ("grapple_land", "EndJump", ())}
    return controller(grapple_clips(), states, "Idle",
                      extra=[{"from": "Throw", "to": "Swing", "exitTime": 1},
                             {"from": "Land", "to": "Idle", "exitTime": 1}])


def jump_pad_clips():
    rest = {("Top", "localPosition"): [(0, 0, 0)], ("Top", "localScale"): [(1, 1, 1)]}
    return [transform_clip("pad_idle", 1.0, rest),
            # The spring throws the plate up and settles back.
            transform_clip("pad_jump", 0.5, {("Top", "localPosition"): [(0, 0, 0), (0, 0.25, 0), (0, -0.04, 0), (0, 0, 0)],
                                             ("Top", "localScale"): [(1, 1, 1), (0.9, 1.3, 0.9), (1.1, 0.85, 1.1), (1, 1, 1)]},
                           loop=False, times=[0, 0.1, 0.3, 0.5])]


def jump_pad():
    return controller(jump_pad_clips(), {"Idle": ("pad_idle", None, ()), "Jump": ("pad_jump", "Jump", ())}, "Idle",
                      extra=[{"from": "Jump", "to": "Idle", "exitTime": 1}])


# --- the swing levels: the swinging hero and the fleeing thief ---------------------------


SWING_MODEL = "Model"  # the swing hero's animator sits on his root, the figure under it


def rerooted(c, under):
    """The clip with every track moved under the child `under` of the animated object."""
    c = dict(c, tracks=[dict(t, path=under + "/" + t["path"]) for t in c["tracks"]])
    return c


def with_events(c, events):
    return dict(c, events=[{"time": t, "operation": op} for t, op in events])


SWING_THROW_AT = 0.15  # the rope leaves the hand this far into the throw


def swing_clips():
    """The swinging hero: the throw (the right arm flung up at the point, StartThrow as the
    hand opens), the hang (both hands up the rope, legs trailing), the goal jump (tucked), the
    pounce (arms forward, two blows: Hit, then HitFinal) and the people's idle."""
    idle = next(c for c in human_clips() if c["name"] == "human_idle")
    reach = pose(planted=False, Spine=(-6, 0, 0), Head=(-12, 0, 0), UpperArm_R=(-20, 0, 168), LowerArm_R=(0, 0, 0),
                 UpperArm_L=(-10, 0, -40), LowerArm_L=(-20, 0, 0), **legs((-10, 0, -2), (14, 0, 0)))
    wind = pose(Spine=(4, 0, 0), UpperArm_R=(-40, 0, 120), LowerArm_R=(-50, 0, 0))
    throw = [stand(), wind, reach, reach]
    hang = cycle(
        pose(planted=False, Spine=(-4, 0, 0), Head=(-14, 0, 0), UpperArm_R=(-8, 0, 172), LowerArm_R=(0, 0, 0),
             UpperArm_L=(-8, 0, -166), LowerArm_L=(-10, 0, 0), **legs((-22, 0, -4), (30, 0, 0))),
        pose(planted=False, Spine=(-2, 0, 0), Head=(-10, 0, 0), UpperArm_R=(-8, 0, 170), LowerArm_R=(0, 0, 0),
             UpperArm_L=(-8, 0, -164), LowerArm_L=(-14, 0, 0), **legs((-30, 0, -4), (40, 0, 0))))
    tuck = pose(planted=False, Spine=(16, 0, 0), Head=(-10, 0, 0), **arms((-70, 0, -20), (-60, 0, 0)),
                **legs((-80, 0, -6), (110, 0, 0)))
    jump_goal = [stand(), tuck, tuck, stand()]
    crouch = pose(Spine=(24, 0, 0), Head=(-20, 0, 0), **arms((-50, 0, -12), (-40, 0, 0)), **legs((-50, 0, -4), (80, 0, 0)))
    strike = pose(planted=False, Spine=(30, 0, 0), Head=(-24, 0, 0), **arms((-150, 0, -8), (-6, 0, 0)),
                  **legs((-20, 0, -4), (20, 0, 0)))
    pounce = [stand(), crouch, strike, crouch, strike, stand()]
    clips = [
        idle,
        with_events(clip("swing_throw", 0.3, throw, loop=False, times=[0, 0.08, SWING_THROW_AT, 0.3]),
                    [(SWING_THROW_AT, "StartThrow")]),
        clip("swing_hang", 1.4, hang),
        clip("swing_jump_goal", 1.0, jump_goal, loop=False, times=[0, 0.3, 0.8, 1.0]),
        with_events(clip("swing_pounce", 1.0, pounce, loop=False, times=[0, 0.15, 0.3, 0.5, 0.7, 1.0]),
                    [(0.3, "Hit"), (0.7, "HitFinal")]),
    ]
    return [rerooted(c, SWING_MODEL) for c in clips]


def swing():
    """The swinging hero: "Throw" throws and then hangs on, "EndJump" stands him on a platform,
    "JumpGoal" jumps to the goal and "JumpAttack" pounces."""
    states = {"Idle": ("human_idle", "EndJump", ()), "Throw": ("swing_throw", "Throw", ()),
              "Hang": ("swing_hang", None, ()), "JumpGoal": ("swing_jump_goal", "JumpGoal", ()),
              "JumpAttack": ("swing_pounce", "JumpAttack", ())}
    return controller(swing_clips(), states, "Idle", extra=[{"from": "Throw", "to": "Hang", "exitTime": 1}])


def runner():
    """The swing levels' thief: runs from the start, falls at the pounce ("Fall"), staggers
    at a hit ("Hit") and cheers when the hero dies ("Bravo"). "Speed" is set as he runs."""
    people = {c["name"]: c for c in human_clips()}
    fallen = pose(planted=False, Hips=(90, 0, 0), Hips_pos=(0, 0.14, 0), Head=(-20, 0, 8),
                  **arms((0, 0, -70), (-20, 0, 0)), **legs((4, 0, -6), (10, 0, 0)))
    fall = [stand(), pose(planted=False, Hips=(45, 0, 0), Hips_pos=(0, 0.6, 0), **arms((-120, 0, -30), (-10, 0, 0))),
            fallen, fallen]
    clips = [people["human_run"], people["human_stun"], people["human_win"],
             clip("runner_fall", 0.8, fall, loop=False, times=[0, 0.25, 0.5, 0.8])]
    states = {"Run": ("human_run", None, ()), "Fall": ("runner_fall", "Fall", ()), "Hit": ("human_stun", "Hit", ()),
              "Bravo": ("human_win", "Bravo", ())}
    c = controller(clips, states, "Run")
    c["parameters"].append({"name": "Speed", "type": "float", "default": 0})
    return c


# The arm the shop's mannequin holds a rope look up with points along the look (Shop.json turns
# the look 118 degrees about Z from +X): the upper arm turned from hanging down to that line.
MANNEQUIN_ROPE_ARM = -152


def mannequin_clips():
    """The shop's mannequin: the people's idle, a women's idle (weight on one hip, a hand on
    it) and the rope look held up in the left hand, each breathing a little."""
    idle = next(c for c in human_clips() if c["name"] == "human_idle")
    woman = cycle(pose(Spine=(0, 0, 4), Head=(0, 0, -5), UpperArm_L=(0, 0, -32), LowerArm_L=(-95, 0, 0),
                       UpperArm_R=(0, 0, 8), LowerArm_R=(-10, 0, 0), UpperLeg_L=(0, 0, 3), UpperLeg_R=(0, 0, 6)),
                  pose(Spine=(-2, 0, 5), Head=(1.5, 0, -4), UpperArm_L=(0, 0, -34), LowerArm_L=(-98, 0, 0),
                       UpperArm_R=(0, 0, 10), LowerArm_R=(-13, 0, 0), UpperLeg_L=(0, 0, 3), UpperLeg_R=(0, 0, 6)))
    rope = cycle(pose(Spine=(0, 0, -3), Head=(-6, 0, -6), UpperArm_L=(0, 0, MANNEQUIN_ROPE_ARM), LowerArm_L=(0, 0, 0),
                      UpperArm_R=(0, 0, 10), LowerArm_R=(-14, 0, 0)),
                 pose(Spine=(-2, 0, -3), Head=(-7, 0, -5), UpperArm_L=(0, 0, MANNEQUIN_ROPE_ARM), LowerArm_L=(0, 0, 0),
                      UpperArm_R=(0, 0, 12), LowerArm_R=(-18, 0, 0)))
    return [idle, clip("mannequin_idle_woman", 2.8, woman), clip("mannequin_show_wet", 2.0, rope)]


def mannequin():
    return controller(mannequin_clips(), {"Idle": ("human_idle", "Idle", ()),
                                          "IdleWoman": ("mannequin_idle_woman", "IdleWoman", ()),
                                          "ShowWet": ("mannequin_show_wet", "ShowWet", ())}, "Idle")


# --- the wall-climb levels ---------------------------------------------------------------

# The climber faces the wall, his back to the camera; his pivot is the model's root, which the
# prefab hangs below his middle so he turns about it.
def climb_clips():
    grip = dict(planted=False, Spine=(-6, 0, 0), Head=(-14, 0, 0))
    hang = cycle(
        pose(**grip, UpperArm_L=(-20, 0, -150), LowerArm_L=(-35, 0, 0), UpperArm_R=(-20, 0, 150),
             LowerArm_R=(-35, 0, 0), UpperLeg_L=(-30, 0, -8), LowerLeg_L=(40, 0, 0), UpperLeg_R=(-14, 0, 8),
             LowerLeg_R=(20, 0, 0)),
        pose(**grip, UpperArm_L=(-20, 0, -154), LowerArm_L=(-30, 0, 0), UpperArm_R=(-20, 0, 154),
             LowerArm_R=(-30, 0, 0), UpperLeg_L=(-26, 0, -8), LowerLeg_L=(34, 0, 0), UpperLeg_R=(-18, 0, 8),
             LowerLeg_R=(26, 0, 0)))
    # Left hand high and right knee up, then the other side: a reach a half cycle.
    reach = pose(**grip, UpperArm_L=(-15, 0, -170), LowerArm_L=(-8, 0, 0), UpperArm_R=(-40, 0, 118),
                 LowerArm_R=(-70, 0, 0), UpperLeg_L=(-6, 0, -6), LowerLeg_L=(10, 0, 0),
                 UpperLeg_R=(-66, 0, 10), LowerLeg_R=(82, 0, 0))
    climb = cycle(reach, mirror(reach))
    tuck = pose(planted=False, Spine=(12, 0, 0), Head=(-4, 0, 0), **arms((-60, 0, -40), (-60, 0, 0)),
                **legs((-85, 0, -6), (100, 0, 0)))
    jump = [hang[0], tuck, stand()]
    return [clip("climb_hang", 1.6, hang), clip("climb_climb", 0.7, climb),
            clip("climb_jump", 0.5, jump, loop=False, times=[0, 0.25, 0.5])]


def climb():
    """The climber: hangs still while the float "Speed" is below 0 and climbs while it is
    above; "JumpGoal" pulls him up onto the roof, where he cheers."""
    win = next(c for c in human_clips() if c["name"] == "human_win")
    states = {"Hang": ("climb_hang", None, ()), "Climb": ("climb_climb", None, ()),
              "JumpGoal": ("climb_jump", "JumpGoal", ()), "Cheer": ("human_win", None, ())}
    speed = lambda mode: [{"parameter": "Speed", "mode": mode, "value": 0}]
    return controller(climb_clips() + [win], states, "Hang", float_params=["Speed"], extra=[
        {"from": "Hang", "to": "Climb", "conditions": speed("greater")},
        {"from": "Climb", "to": "Hang", "conditions": speed("less")},
        {"from": "JumpGoal", "to": "Cheer", "exitTime": 1}])


def hanging_clips():
    """The person on the wall: hanging by the hands from a window ledge facing out, kicking;
    riding on the climber's back, arms round his shoulders."""
    hang = cycle(
        pose(planted=False, Spine=(-4, 0, 0), Head=(-16, 0, 0), **arms((-8, 0, -170), (-10, 0, 0)),
             UpperLeg_L=(-24, 0, -4), LowerLeg_L=(30, 0, 0), UpperLeg_R=(10, 0, 4), LowerLeg_R=(14, 0, 0)),
        pose(planted=False, Spine=(-4, 0, 0), Head=(-10, 0, 4), **arms((-4, 0, -166), (-16, 0, 0)),
             UpperLeg_L=(10, 0, -4), LowerLeg_L=(14, 0, 0), UpperLeg_R=(-24, 0, 4), LowerLeg_R=(30, 0, 0)))
    ride = cycle(
        pose(planted=False, Spine=(8, 0, 0), Head=(-6, 0, 0), **arms((-95, 0, -24), (-50, 0, 0)),
             **legs((-70, 0, -22), (85, 0, 0))),
        pose(planted=False, Spine=(10, 0, 0), Head=(-8, 0, 3), **arms((-92, 0, -26), (-54, 0, 0)),
             **legs((-66, 0, -22), (80, 0, 0))))
    return [clip("hanging_hang", 1.1, hang), clip("hanging_ride", 1.4, ride)]


def hanging():
    win = next(c for c in human_clips() if c["name"] == "human_win")
    states = {"Hang": ("hanging_hang", None, ()), "PiggyBack": ("hanging_ride", "PiggyBack", ()),
              "Stand": ("human_win", "Stand", ())}
    return controller(hanging_clips() + [win], states, "Hang", float_params=["Speed"])


def under(prefix, clip_doc):
    """The clip played by an animator one object above the figure (`prefix` its name)."""
    out = dict(clip_doc, tracks=[dict(t, path=prefix + "/" + t["path"]) for t in clip_doc["tracks"]])
    return out


THROW_EVENTS = [{"time": 0.05, "operation": "PickObject"}, {"time": 0.6, "operation": "ThrowObject"},
                {"time": 0.9, "operation": "EndThrow"}]


def thrower():
    """The thief on the roof: his animator sits on the object with his ThiefThrow, above the
    figure (named "Model"), so the throw clip's events reach him. "Throw" lifts a pot over his
    head and hurls it down; "GetBag" walks him off."""
    people = {c["name"]: c for c in human_clips()}
    lift = pose(Spine=(-10, 0, 0), Head=(-6, 0, 0), **arms((-20, 0, -165), (-40, 0, 0)))
    hurl = pose(Spine=(24, 0, 0), Head=(18, 0, 0), **arms((-70, 0, -20), (-10, 0, 0)))
    throw = clip("thrower_throw", 1.0, [stand(), lift, lift, hurl, stand()], loop=False, times=[0, 0.2, 0.55, 0.7, 1.0])
    throw["events"] = THROW_EVENTS
    clips = [under("Model", c) for c in (people["human_idle"], throw, people["human_walk"])]
    states = {"Idle": ("human_idle", None, ()), "Throw": ("thrower_throw", "Throw", ()),
              "GetBag": ("human_walk", "GetBag", ())}
    return controller(clips, states, "Idle", extra=[{"from": "Throw", "to": "Idle", "exitTime": 1}])


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "controllers")
    made = {
        "human": human("Idle"),
        "woman": human("Cry"),  # the crying bystander: cries until "Win" cheers her up
        "sleeper": human("Sleep"),  # the man a hunter creeps up on: asleep until "Catch"
        "hunter": hunter(),
        "barrel": barrel(),
        "hand": hand(),
        "slaphand": slap_hand(),


        "leap": leap(),
        "grapple": grapple(),
        "jumppad": jump_pad(),
        "climb": climb(),
        "hanging": hanging(),
        "thrower": thrower(),
        "swing": swing(),  # the swing levels' hero (prefabs/SwingHero.json)
        "runner": runner(),  # the thief he chases there
        "mannequin": mannequin(),  # the shop's, on each skin model it wears (Shop.json)
    }
    for name, document in made.items():
        artjson.write(os.path.join(out, name + ".controller.json"), document)
    print("wrote %d controllers to %s" % (len(made), out))


if __name__ == "__main__":
    main()
