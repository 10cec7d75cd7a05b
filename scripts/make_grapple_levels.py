#!/usr/bin/env python3
"""Makes the grapple-gun levels and their pieces (run from anywhere; writes into assets/):

    prefabs/GrappleHero.json   the hero with his grapple gun, rope, landing ray and ragdoll
    prefabs/models/JumpPad.json a spring board (art, with its animator)
    prefabs/props/JumpPad.json a launch pad (JumpPlane) on a roof
    scenes/Level15.json        "Grapple gun": three roofs, two grapple points
    scenes/Level25.json        "Rooftops": a longer course of roofs at several heights

Both levels are side-on in the plane z = 0: the hero runs along +x from roof to roof; the
camera stands straight back and follows him. A course is a list of roofs (left edge, right
edge, height of the top) and one grapple point over each gap; roofs are tagged "JumpPlane"
(the landing ray looks for that tag), the street far below is not, so a drop into a gap kills.
"""
import json
import os

import artjson

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

STREET_Y = -22.0     # out of the landing ray's reach from any roof
ROOF_DEPTH = 4.0     # along z, centred on the course
POINT_HEIGHT = 5.5   # a grapple point above the higher of the roofs beside its gap
HERO_LAYER = 6
RAGDOLL_LAYER = 9

HERO_COLOURS = {
    "Head_mesh": [0.98, 0.79, 0.64], "Hand_L": [0.9, 0.17, 0.2], "Hand_R": [0.9, 0.17, 0.2],
    "Hair": [0.14, 0.12, 0.13], "Spine_mesh": [0.9, 0.17, 0.2],
    "UpperArm_L_mesh": [0.17, 0.38, 0.88], "UpperArm_R_mesh": [0.17, 0.38, 0.88],
    "LowerArm_L_mesh": [0.17, 0.38, 0.88], "LowerArm_R_mesh": [0.17, 0.38, 0.88],
    "Hips_mesh": [0.9, 0.17, 0.2], "UpperLeg_L_mesh": [0.17, 0.38, 0.88],
    "UpperLeg_R_mesh": [0.17, 0.38, 0.88], "LowerLeg_L_mesh": [0.17, 0.38, 0.88],
    "LowerLeg_R_mesh": [0.17, 0.38, 0.88], "Foot_L": [0.9, 0.17, 0.2], "Foot_R": [0.9, 0.17, 0.2],
}
BONES = ["Hips", "Spine", "Head", "UpperArm_L", "LowerArm_L", "UpperArm_R", "LowerArm_R",
         "UpperLeg_L", "LowerLeg_L", "UpperLeg_R", "LowerLeg_R"]
# The hero's pivot is his grip on the rope: the right hand when the arm holds it straight up,
# this high above his feet. The joint's distances are measured from it, so the rope he swings
# on is the rope that is drawn.
GRIP = 1.95
HAND = [0.24, 0.0, 0.0]  # the hand itself, in the hero's axes (he faces +x: -z in the world)
CAMERA_LEAD = 2.2        # how far ahead of him along the course the camera looks
CAMERA = {"height": 3.2, "distance": 16.0, "angle": 9}


def renderer(mesh, colour):
    return {"type": "MeshRenderer", "fields": {"mesh": mesh, "color": colour}}


def box(oid, position, scale, colour, parent=None, collider=False, tag=None, name=None):
    o = {"id": oid, "name": name or oid}
    if tag:
        o["tag"] = tag
    if parent:
        o["parent"] = parent
    o["position"] = [round(v, 3) for v in position]
    o["scale"] = [round(v, 3) for v in scale]
    o["components"] = [renderer(1, colour)]
    if collider:
        o["components"].append({"type": "BoxCollider"})
    return o


# --- the hero ------------------------------------------------------------------------------


def grapple_hero():
    gun = {"type": "GrapplingGun", "fields": {
        "player": "hero", "mAnimator": "center", "mRigidbody": "hero", "centerRotate": "center",
        "pointCheckRay": "rayPoint", "spiderRope": "hand", "ragdoll": "ragdoll"}}
    rope = {"type": "LineRenderer", "fields": {"positions": [], "startWidth": 0.06, "endWidth": 0.04,
                                               "color": [1, 1, 1, 1]}}
    ragdoll_inner = {k: {"components": {"MeshRenderer": {"color": c}}} for k, c in HERO_COLOURS.items()}
    objects = [
        {"id": "hero", "name": "GrappleHero", "tag": "Player", "layer": HERO_LAYER, "components": [
            {"type": "Rigidbody", "fields": {"mass": 1, "constraints": 60}},  # upright, in its plane
            {"type": "CapsuleCollider", "fields": {"center": [0, 0.9 - GRIP, 0], "radius": 0.3, "height": 1.8}}]},
        # The animated node: the clips reach the model below it, and their events call the gun.
        {"id": "center", "name": "CenterRotate", "parent": "hero", "layer": HERO_LAYER, "position": [0, -GRIP, 0],
         "components": [
            {"type": "Animator", "fields": {"controller": "controllers/grapple.controller.json"}}, gun, rope]},
        {"id": "model", "name": "Hero", "parent": "center", "prefab": "models/Hero",
         "components": {"Animator": {"enabled": False}}},
        {"id": "hand", "name": "GunHand", "parent": "hero", "position": HAND},
        # What the level camera follows: ahead of him, so the next roof and point are in view.
        {"id": "cameraTarget", "name": "CameraTarget", "parent": "hero", "position": [0, 0, CAMERA_LEAD]},
        {"id": "rayPoint", "name": "PointCheckRay", "parent": "hero", "position": [0, 0.9 - GRIP, 0]},
        {"id": "ragdoll", "parent": "hero", "prefab": "HumanRagdoll", "shown": False, "position": [0, -GRIP, 0],
         "components": {"Ragdoll": {"mainBones": ["model/" + b for b in BONES]}}, "inner": ragdoll_inner},
        {"id": "winBurst", "name": "WinBurst", "parent": "hero", "position": [0, 2.1 - GRIP, 0], "components": [
            {"type": "WinEffect"},
            {"type": "ParticleEmitter", "fields": {
                "burstCount": 60, "lifetime": 1.5, "startSpeed": 3.6, "spread": 55, "gravity": [0, -4, 0],
                "startColor": [1, 0.88, 0.2, 1], "endColor": [1, 0.3, 0.55, 0.1], "startSize": 0.12,
                "endSize": 0.08, "maxParticles": 60}}]},
    ]
    return {"version": 1, "objects": objects}


def jump_pad_model():
    """The spring board's art: a frame, and on the spring a yellow plate with an arrow along
    its facing; the animator springs the plate."""
    return {"version": 1, "objects": [
        {"id": "JumpPad", "components": [
            {"type": "Animator", "fields": {"controller": "controllers/jumppad.controller.json"}}]},
        box("Base", [0, 0.06, 0], [1.1, 0.12, 1.1], [0.25, 0.25, 0.3], parent="JumpPad"),
        {"id": "Top", "parent": "JumpPad"},
        box("Spring", [0, 0.14, 0], [0.5, 0.16, 0.5], [0.6, 0.6, 0.65], parent="Top"),
        box("Plate", [0, 0.25, 0], [1.0, 0.08, 1.0], [1, 0.8, 0.1], parent="Top"),
        box("Arrow", [0, 0.3, 0.25], [0.2, 0.03, 0.35], [0.9, 0.3, 0.1], parent="Top"),
    ]}


def jump_pad():
    """A launch pad: the trigger volume over the board throws what enters it."""
    return {"version": 1, "objects": [
        {"id": "pad", "name": "JumpPad", "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 0.45, 0], "size": [1.0, 0.5, 1.0]}},
            {"type": "JumpPlane", "fields": {"mAnimator": "model", "direction": 2}}]},
        {"id": "model", "parent": "pad", "prefab": "models/JumpPad"},
    ]}


# --- a course -------------------------------------------------------------------------------

BUILDING_COLOURS = [[0.72, 0.42, 0.32], [0.55, 0.6, 0.7], [0.82, 0.68, 0.45], [0.5, 0.55, 0.45],
                    [0.7, 0.5, 0.6]]
ROOF_CAP = [0.3, 0.3, 0.34]
WINDOW = [0.25, 0.32, 0.45]
POINT_COLOUR = [1.0, 0.85, 0.1]


def building(i, left, right, top):
    """A building whose flat roof is the landing platform, with a dark cap along its top and a
    few rows of windows on the face towards the camera."""
    width = right - left
    cx = (left + right) / 2
    height = top - STREET_Y
    oid = "roof%d" % (i + 1)
    objects = [box(oid, [cx, top - height / 2, 0], [width, height, ROOF_DEPTH],
                   BUILDING_COLOURS[i % len(BUILDING_COLOURS)], collider=True, tag="JumpPlane",
                   name="Roof%d" % (i + 1)),
               {"id": oid + "Cap", "name": "Roof%dCap" % (i + 1), "position": [cx, top + 0.05, 0],
                "scale": [width + 0.2, 0.1, ROOF_DEPTH + 0.2], "components": [renderer(1, ROOF_CAP)]}]
    columns = max(1, int(width // 1.6))
    for row in range(4):
        y = top - 1.4 - row * 2.2
        for col in range(columns):
            x = left + width * (col + 0.5) / columns
            objects.append({"id": "%sWin%d_%d" % (oid, row, col), "name": "Window",
                            "position": [round(x, 3), round(y, 3), -ROOF_DEPTH / 2 - 0.01],
                            "scale": [0.7, 1.0, 0.02], "components": [renderer(1, WINDOW)]})
    return objects


def grapple_point(i, x, y):
    """A hook on a cable hung from above: the grapple fires at its ring."""
    oid = "stick%d" % (i + 1)
    return [{"id": oid, "name": "GrapplePoint%d" % (i + 1), "position": [x, y, 0],
             "components": [renderer(2, POINT_COLOUR)], "scale": [0.45, 0.45, 0.45]},
            {"id": oid + "Cable", "name": "Cable", "position": [x, y + 6.2, 0], "scale": [0.05, 12, 0.05],
             "components": [renderer(1, [0.2, 0.2, 0.22])]}]


def hold_hint(text):
    """The first grapple level's hint, shown from the start of play until the first press: a
    finger pressing down over the play area and what to do with it (the rope level's drag hint,
    its hand pressing in place)."""
    return [
        {"id": "holdHint", "name": "HoldHint", "parent": "levelUI", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [0, 0]}},
            {"type": "DragHint", "fields": {"panel": "holdHintPanel", "hand": "holdHand", "from": [60, -330],
                                            "to": [60, -370], "period": 1.0}}]},
        {"id": "holdHintPanel", "name": "HoldHintPanel", "parent": "holdHint", "shown": False,
         "components": [{"type": "RectTransform", "fields": {"sizeDelta": [0, 0]}}]},
        {"id": "holdHintBack", "name": "HoldHintBack", "parent": "holdHintPanel", "components": [
            {"type": "RectTransform", "fields": {"anchoredPosition": [0, -760], "sizeDelta": [860, 110]}},
            {"type": "Image", "fields": {"color": [0.12, 0.15, 0.25, 0.85]}}]},
        {"id": "holdHintLabel", "name": "HoldHintLabel", "parent": "holdHintBack", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": "Text", "fields": {"text": text, "fontSize": 46, "color": [1, 1, 1, 1]}}]},
        {"id": "holdHand", "name": "HoldHand", "parent": "holdHintPanel", "components": [
            {"type": "RectTransform", "fields": {"pivot": [0.47, 0.86], "anchoredPosition": [60, -330],
                                                 "sizeDelta": [170, 170]}},
            {"type": "Image", "fields": {"sprite": "Hand", "atlas": "atlases/mission_icons.json"}}]},
    ]


def level(title, roofs, points, hero_x, pads=(), extra=(), hint=()):
    first_top = roofs[0][2]
    objects = [
        {"id": "music", "name": "Music", "components": [{"type": "MusicTrack", "fields": {"clip": "music/play.wav"}}]},
        {"id": "mainCamera", "name": "Main Camera", "tag": "MainCamera",
         "position": [hero_x + CAMERA_LEAD, first_top + GRIP + CAMERA["height"], -CAMERA["distance"]],
         "euler": [CAMERA["angle"], 0, 0], "components": [
             {"type": "Camera", "fields": {"fieldOfView": 60, "clearColor": [0.55, 0.78, 0.95, 1]}},
             {"type": "CameraControl", "fields": {
                 "target": "hero/cameraTarget", "playingMode": dict(CAMERA, isFollow=True),
                 "durationChangeMode": 0.8, "isAutoFollow": True, "confetti": "confetti"}}]},
        {"id": "confetti", "name": "Confetti", "parent": "mainCamera", "position": [0, 3.2, 7], "shown": False,
         "components": [{"type": "ParticleEmitter", "fields": {
             "burstCount": 120, "lifetime": 2.4, "startSpeed": 3.5, "spread": 75, "gravity": [0, -2.5, 0],
             "startColor": [1, 0.35, 0.5, 1], "endColor": [0.3, 0.8, 1, 0.2], "startSize": 0.16,
             "endSize": 0.1, "maxParticles": 120, "seed": 3, "playOnAwake": True}}]},
        {"id": "light", "name": "Directional Light", "euler": [40, -25, 0], "components": [{"type": "DirectionalLight"}]},
        {"id": "gestures", "name": "ControllManager", "components": [{"type": "ControllManager"}]},
        {"id": "hero", "prefab": "GrappleHero", "position": [hero_x, first_top + GRIP, 0], "euler": [0, 90, 0],
         "inner": {"center": {"components": {"GrapplingGun": {
             "listSticks": ["stick%d" % (i + 1) for i in range(len(points))]}}},
             "winBurst": {"components": {"WinEffect": {"onWin": [
                 {"target": "mainCamera", "component": "CameraControl", "operation": "Victory"}]}}}}},
    ]
    left, right = roofs[0][0] - 10, roofs[-1][1] + 10
    # The street runs under the camera too, so a fall into a gap never shows its edge.
    objects.append(box("street", [(left + right) / 2, STREET_Y - 0.5, -8], [right - left, 1, 40],
                       [0.35, 0.35, 0.38], collider=True, name="Street"))
    # A far skyline behind the course, no colliders: depth without clutter.
    for k, x in enumerate(range(int(left), int(right), 5)):
        h = 10 + (k * 7) % 9
        objects.append(box("skyline%d" % k, [x + 2.5, first_top - 6 + h / 2, 14], [4.6, h, 1],
                           [0.68, 0.78, 0.88], name="Skyline"))
    for i, (l, r, top) in enumerate(roofs):
        objects += building(i, l, r, top)
    for i, (x, y) in enumerate(points):
        objects += grapple_point(i, x, y)
    for i, (x, top, item) in enumerate(pads):
        # Pads face each other in pairs along the course.
        objects.append({"id": "pad%d" % (i + 1), "prefab": "props/JumpPad", "position": [x, top, 0],
                        "euler": [0, 90 if i % 2 == 0 else -90, 0]})
    objects += list(extra)
    objects.append({"id": "levelManager", "name": "LevelManager", "components": [{"type": "LevelManager", "fields": {
        "listAllItem": [item for (_, _, item) in pads if item],
        "listCondition": [{"nameCondition": title, "listTargetItem": []}]}}]})
    objects.append({"id": "levelUI", "prefab": "LevelUI",
                    "inner": {"cell1": {"shown": False}, "cell2": {"shown": False}, "cell3": {"shown": False}}})
    objects += list(hint)
    return {"version": 1, "objects": objects}


def points_over_gaps(roofs, reach, rise):
    """One grapple point over each gap: `reach` past the edge of the roof he swings from, and
    `rise` above his grip standing on it. He swings on a rope of about 0.88 of his distance
    to the point, so a point nearly over his head keeps the low of the swing clear of the
    roof he leaves; the next roof lies lower, since a swing brings him back to about the
    height he left from."""
    out = []
    for (a, _b, past) in zip(roofs, roofs[1:], reach):
        out.append((round(a[1] + past, 3), round(a[2] + GRIP + rise, 3)))
    return out


# Level 15: three roofs, each lower than the last, even gaps; a wide last roof.
LEVEL15_ROOFS = [(-6.0, 0.0, 0.0), (2.5, 6.0, -0.8), (8.5, 16.0, -1.6)]
LEVEL15_POINTS = points_over_gaps(LEVEL15_ROOFS, [1.0, 0.5], 7.0)


# Level 25: five roofs stepping down, each gap about what a swing carries him over, and a pair of launch pads on the last
# roof juggling a coconut between them (each throws it up and towards the other).
LEVEL25_ROOFS = [(-6.0, 0.0, 0.0), (2.5, 5.5, -0.8), (7.8, 11.0, -1.6), (13.4, 16.5, -2.4),
                 (19.0, 30.0, -3.2)]
LEVEL25_POINTS = points_over_gaps(LEVEL25_ROOFS, [1.0, 0.5, 0.5, 0.5], 7.0)
PAD_GAP = 2.5  # the coconut's flight from one pad's trigger to the other's
COCONUT_MASS = 2  # 7 N s up and along at 2 kg: 3.5 m/s each way, 2.5 m from pad to pad


def juggled_coconut(x, top):
    return {"id": "coconut", "prefab": "items/Coconut", "position": [x, top + 1.2, 0],
            "components": {"Rigidbody": {"mass": COCONUT_MASS}}}


def main():
    artjson.write(os.path.join(ASSETS, "prefabs", "GrappleHero.json"), grapple_hero())
    artjson.write(os.path.join(ASSETS, "prefabs", "models", "JumpPad.json"), jump_pad_model())
    artjson.write(os.path.join(ASSETS, "prefabs", "props", "JumpPad.json"), jump_pad())
    artjson.write(os.path.join(ASSETS, "scenes", "Level15.json"),
                  level("Grapple gun", LEVEL15_ROOFS, LEVEL15_POINTS, hero_x=-1.2,
                        hint=hold_hint("Hold to swing, let go over the roof")))
    top = LEVEL25_ROOFS[-1][2]
    pads = [(24.0, top, "coconut"), (24.0 + PAD_GAP, top, None)]
    artjson.write(os.path.join(ASSETS, "scenes", "Level25.json"),
                  level("Rooftops", LEVEL25_ROOFS, LEVEL25_POINTS, hero_x=-1.2, pads=pads,
                        extra=[juggled_coconut(24.0, top)]))
    print("wrote the grapple hero, the jump pad and levels 15 and 25")


if __name__ == "__main__":
    main()
