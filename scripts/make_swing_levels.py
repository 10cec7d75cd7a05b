#!/usr/bin/env python3
"""Makes the swing levels' scenes (assets/scenes/Level7, 11, 17, 23 and 31.json) from one
layout code, so the five courses share their camera, their bars and how a course is built.

    python3 scripts/make_swing_levels.py            # writes assets/scenes/LevelN.json
    python3 scripts/make_swing_levels.py OUT_DIR    # or somewhere else

A course runs along +x in the plane z = 7.3 (where the swing levels' bird crosses, at y = 6):
pillars whose tops (y = 4) are the platforms the hero lands on ("JumpPlane"), a grapple point
7 above the platforms over each gap, and under the gaps a bed of spikes ("Knife") or water.
Every course ends at the goal, x = 86: the hero jumps there once he has passed the last point,
and a thief still behind x = 82 is put there, so the thief always comes past the waiting hero
from behind. The thief starts just ahead of the hero and runs for the escape at x = 96.
"""
import os
import sys

import artjson

PLANE_Z = 7.3
TOP = 4.0  # platform tops
POINT_HEIGHT = 7.0  # grapple points above the tops
GOAL_X = 86.0
ESCAPE_X = 96.0
GROUND = 0.0
WATER = 3.2  # the water levels' surface
CAMERA_LEAD = 1.73  # the hero keeps the camera this far ahead (the controller's follow)
CAMERA = {"height": 3.4, "distance": 17.0, "angle": 4.0}

GRASS = [0.45, 0.76, 0.34, 1]
EARTH = [0.63, 0.44, 0.29, 1]
PLANK = [0.72, 0.52, 0.3, 1]
PLANK_DARK = [0.55, 0.37, 0.2, 1]
STONE = [0.56, 0.55, 0.58, 1]


def obj(id_, **keys):
    o = {"id": id_}
    o.update(keys)
    return o


def box(id_, centre, size, colour, parent=None, collider=None, tag=None, name=None, shown=None):
    o = obj(id_, position=list(centre), scale=list(size),
            components=[{"type": "MeshRenderer", "fields": {"mesh": 1, "color": colour}}])
    if name:
        o["name"] = name
    if parent:
        o["parent"] = parent
    if tag:
        o["tag"] = tag
    if collider is not None:
        o["components"].append({"type": "BoxCollider", "fields": collider})
    if shown is not None:
        o["shown"] = shown
    return o


def rect(anchor, position, size, pivot=None):
    fields = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(position),
              "sizeDelta": list(size)}
    if pivot:
        fields["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": fields}


def label(text, size, colour=(1, 1, 1, 1)):
    return {"type": "Text", "fields": {"text": text, "fontSize": size, "color": list(colour)}}


# --- the pieces of a course -----------------------------------------------------------------


def pillar(i, left, right, kind, objects, planks):
    """A platform from x = left to right on its pillar. Kinds: "ground" (grass), "plank" (gives
    way after `planks` seconds), "bob" (bobs up and down)."""
    width = right - left
    cx = (left + right) / 2
    pid = "platform%d" % (i + 1)
    top = {"id": pid, "name": "Platform%d" % (i + 1), "tag": "JumpPlane", "position": [cx, TOP, PLANE_Z], "components": []}
    objects.append(top)
    if kind == "plank":
        top["components"] += [
            {"type": "BoxCollider", "fields": {"size": [width, 0.3, 1.6], "center": [0, -0.15, 0]}},
            {"type": "BrokenPlank", "fields": {"brokenObject": pid + "Pieces", "timeBroken": planks,
                                               "lblTime": pid + "Count"}},
        ]
        objects.append(box(pid + "Board", (0, -0.15, 0), (width, 0.3, 1.4), PLANK, parent=pid))
        for k in (-1, 1):
            objects.append(box(pid + "Strap%d" % (k + 1), (k * width / 4, -0.14, 0), (0.12, 0.32, 1.42), PLANK_DARK, parent=pid))
        # The loose halves, hidden in the plank until it breaks: they fall with the hero.
        objects.append(obj(pid + "Pieces", name="Pieces", parent=pid, shown=False))
        for k in (0, 1):
            piece = box(pid + "Piece%d" % k, ((k - 0.5) * width / 2, -0.15, 0), (width / 2 - 0.05, 0.3, 1.4), PLANK,
                        parent=pid + "Pieces", collider={})
            piece["euler"] = [0, 0, 8 if k else -8]
            piece["components"].append({"type": "Rigidbody", "fields": {"mass": 5}})
            objects.append(piece)
        # Posts at its two ends down to the ground: the plank spans between them.
        for k, x in enumerate((-width / 2 + 0.1, width / 2 - 0.1)):
            objects.append(box(pid + "Post%d" % k, (cx + x, (TOP - 0.3) / 2, PLANE_Z), (0.2, TOP - 0.3, 0.2), PLANK_DARK))
        return
    top["components"].append({"type": "BoxCollider", "fields": {"size": [width, TOP + 1, 1.6], "center": [0, -(TOP + 1) / 2, 0]}})
    if kind == "bob":
        top["components"].append({"type": "AutoUpDown", "fields": {"amountMove": 0.35, "duration": 1.1}})
        objects.append(box(pid + "Raft", (0, -0.2, 0), (width, 0.4, 1.5), PLANK, parent=pid))
        objects.append(box(pid + "Float", (0, -0.6, 0), (width - 0.3, 0.4, 1.2), STONE, parent=pid))
        return
    objects.append(box(pid + "Grass", (0, -0.06, 0), (width + 0.06, 0.12, 1.56), GRASS, parent=pid))
    objects.append(box(pid + "Earth", (0, -(TOP + 1) / 2 - 0.06, 0), (width, TOP + 0.9, 1.5), EARTH, parent=pid))


def plank_counter(pid, x_screen):
    """The countdown over a plank: its panel (the label's grandparent) in the level's screen,
    hidden until the hero lands on the plank."""
    return [
        obj(pid + "Panel", name=pid + "Panel", parent="levelUI", shown=False,
            components=[rect((0.5, 1), (x_screen, -640), (180, 120)),
                        {"type": "Image", "fields": {"color": [0.12, 0.1, 0.08, 0.7]}}]),
        obj(pid + "Frame", parent=pid + "Panel", components=[rect((0.5, 0.5), (0, 0), (180, 120))]),
        obj(pid + "Count", parent=pid + "Frame",
            components=[rect((0.5, 0.5), (0, 0), (180, 120)), label("4", 80, (1, 0.8, 0.3, 1))]),
    ]


def bar(id_, y, colour, caption):
    """A progress bar at the top of the screen (who is how far along the course)."""
    return [
        obj(id_, name=id_, parent="levelUI/ingame",
            components=[rect((0.5, 1), (40, y), (700, 34)),
                        {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0}},
                        {"type": "SmoothSliderFill", "fields": {"ahead": 0}}]),
        obj(id_ + "Caption", parent="levelUI/ingame",
            components=[rect((0.5, 1), (-390, y), (120, 40)), label(caption, 34, colour)]),
    ]


def bird(start_x, every):
    """The swing levels' bird: it crosses at y = 6 every `every` seconds of play, a warning
    marker over the hero's head a second before."""
    return [
        obj("bird", name="Bird", tag="Bird", position=[start_x - 5, 6, PLANE_Z],
            components=[{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [0.9, 0.5, 1.2]}},
                        {"type": "Bird_2", "fields": {"durationFly": 2.0, "notice": "birdNotice", "minTimeToFly": every,
                                                      "maxTimeToFly": every, "player": "hero", "renderObject": "birdLook"}}]),
        obj("birdLook", name="BirdLook", parent="bird", shown=False, euler=[0, 90, 0]),
        box("birdBody", (0, 0, 0), (0.3, 0.28, 0.7), [0.2, 0.2, 0.25, 1], parent="birdLook"),
        box("birdHead", (0, 0.1, 0.4), (0.22, 0.22, 0.22), [0.2, 0.2, 0.25, 1], parent="birdLook"),
        box("birdBeak", (0, 0.08, 0.56), (0.08, 0.08, 0.14), [1, 0.7, 0.1, 1], parent="birdLook"),
        box("birdWingL", (-0.38, 0.08, 0), (0.5, 0.05, 0.34), [0.32, 0.32, 0.4, 1], parent="birdLook"),
        box("birdWingR", (0.38, 0.08, 0), (0.5, 0.05, 0.34), [0.32, 0.32, 0.4, 1], parent="birdLook"),
        obj("birdNotice", name="BirdNotice", shown=False, position=[start_x, 6, PLANE_Z],
            components=[{"type": "MeshRenderer", "fields": {"mesh": 2, "color": [1, 0.2, 0.15, 1]}}], scale=[0.35, 0.35, 0.35]),
    ]


def money(i, x, y):
    """A money pick-up the hero collects by swinging through it."""
    mid = "money%d" % (i + 1)
    return [
        obj(mid, name="Money%d" % (i + 1), position=[x, y, PLANE_Z],
            components=[{"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.6}},
                        {"type": "BonusMoney", "fields": {"nameItem": "Coin", "typeItem": 2, "textHUD": mid + "Text"}},
                        {"type": "RotateObject", "fields": {"rotateSpeed": [0, 120, 0]}}]),
        box(mid + "Coin", (0, 0, 0), (0.55, 0.55, 0.12), [1, 0.82, 0.15, 1], parent=mid),
        box(mid + "Mark", (0, 0, -0.07), (0.12, 0.34, 0.03), [0.85, 0.6, 0.05, 1], parent=mid),
        # The floating label: a screen of its own, since the pick-up lets it go when it shows it;
        # it rises, fades and hides.
        obj(mid + "Text", name="MoneyText", shown=False,
            components=[{"type": "Canvas", "fields": {"sortingOrder": 5}},
                        {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}}]),
        obj(mid + "Label", parent=mid + "Text",
            components=[rect((0.5, 0.5), (0, 250), (400, 90)), label("+200", 70, (1, 0.85, 0.2, 1)),
                        {"type": "FloatingLabel", "fields": {"hide": mid + "Text"}}]),
    ]


def thief(start_x, speed):
    return [
        obj("thief", name="Thief", position=[start_x, TOP, PLANE_Z + 1.2], euler=[0, 90, 0],
            components=[{"type": "ThiefRun", "fields": {"mAnimator": "thiefModel", "speed": speed, "pointGoalX": ESCAPE_X,
                                                        "sliderRun": "thiefBar", "pointDesX": ESCAPE_X + 6,
                                                        "pointDes": [ESCAPE_X + 6, TOP, PLANE_Z + 6]}}]),
        obj("thiefModel", name="ThiefModel", parent="thief", prefab="models/Hunter",
            components={"Animator": {"controller": "controllers/runner.controller.json"}}),
        obj("thiefBag", parent="thiefModel/Spine", prefab="models/MoneyBag", position=[0, 0.25, -0.25],
            scale=[0.8, 0.8, 0.8]),
    ]


def level(number, title, platforms, hero_x, thief_start, thief_speed, planks=3.0, birds=None, money_at=(),
          water=False, points=None):
    """`platforms`: (left, right, kind) along x; a grapple point goes over each gap, or at
    `points` when given."""
    if points is None:
        points = [((platforms[i][1] + platforms[i + 1][0]) / 2, TOP + POINT_HEIGHT) for i in range(len(platforms) - 1)]
    first, last = platforms[0][0], platforms[-1][1]
    camera_x = hero_x + CAMERA_LEAD
    objects = [
        obj("music", name="Music", components=[{"type": "MusicTrack", "fields": {"clip": "music/play.wav"}}]),
        obj("mainCamera", name="Main Camera", tag="MainCamera",
            position=[camera_x, TOP + CAMERA["height"], PLANE_Z - CAMERA["distance"]], euler=[CAMERA["angle"], 0, 0],
            components=[
                {"type": "Camera", "fields": {"fieldOfView": 60, "clearColor": [0.58, 0.8, 0.96, 1]}},
                {"type": "CameraControl", "fields": {
                    "target": "hero",
                    "playingMode": dict(CAMERA, freeX=True),
                    "loseMode": {"height": 1.5, "distance": 9.0, "angle": 14.0},
                    "durationChangeMode": 1.0, "confetti": "confetti"}}]),
        obj("light", name="Directional Light", euler=[40, -25, 0], components=[{"type": "DirectionalLight"}]),
        obj("confetti", name="Confetti", parent="mainCamera", position=[0, 3.2, 7], shown=False,
            components=[{"type": "ParticleEmitter", "fields": {
                "burstCount": 120, "lifetime": 2.4, "startSpeed": 3.5, "spread": 75, "gravity": [0, -2.5, 0],
                "startColor": [1, 0.35, 0.5, 1], "endColor": [0.3, 0.8, 1, 0.2], "startSize": 0.16, "endSize": 0.1,
                "maxParticles": 120, "seed": 3, "playOnAwake": True}}]),
        obj("controll", name="ControllManager", components=[{"type": "ControllManager"}]),
        # Far hills behind the course.
        box("hills", ((first + ESCAPE_X) / 2, 3, PLANE_Z + 14), (ESCAPE_X - first + 60, 10, 1), [0.5, 0.72, 0.5, 1]),
    ]
    length = ESCAPE_X + 10 - (first - 10)
    mid = (first - 10 + ESCAPE_X + 10) / 2
    if water:
        # High water: the rafts float on it, and a fall into it ends the run.
        objects.append(obj("water", prefab="props/Water", position=[mid, WATER, PLANE_Z], scale=[length / 10, 1, 0.8]))
        objects.append(obj("waterBed", name="WaterBed", tag="Knife", position=[mid, WATER - 0.5, PLANE_Z],
                           components=[{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [length, 1.0, 4]}}]))
        # The deep water under the surface, down past the bottom of the view.
        objects.append(box("deepWater", (mid, (WATER - 0.05 - 4) / 2, PLANE_Z + 1), (length, WATER - 0.05 + 4, 10),
                           [0.13, 0.36, 0.6, 1], collider={}))
    else:
        objects.append(box("ground", (mid, GROUND - 0.5, PLANE_Z + 2), (length, 1.0, 12), [0.42, 0.6, 0.32, 1], collider={}))
        # One bed of spikes along the whole course: the pillars cover it except in the gaps.
        objects.append(obj("spikeBed", name="SpikeBed", tag="Knife", position=[mid, 0.5, PLANE_Z],
                           components=[{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [length, 1.0, 3]}}]))
        for i in range(len(platforms) - 1):
            a, b = platforms[i][1], platforms[i + 1][0]
            n = max(1, int(round(b - a)))
            for k in range(n):
                objects.append(obj("spikes%d_%d" % (i + 1, k), prefab="models/Spikes",
                                   position=[a + (k + 0.5) * (b - a) / n, 0, PLANE_Z], scale=[(b - a) / n, 1, 3]))
    plank_ids = []
    for i, (left, right, kind) in enumerate(platforms):
        pillar(i, left, right, kind, objects, planks)
        if kind == "plank":
            plank_ids.append("platform%d" % (i + 1))
    # The goal: a last pillar the hero jumps onto, the thief's road beside it.
    objects.append(box("goalPillar", (GOAL_X + 1, TOP - (TOP + 1) / 2, PLANE_Z), (4, TOP + 1, 1.6), EARTH))
    objects.append(box("goalGrass", (GOAL_X + 1, TOP - 0.06, PLANE_Z), (4.06, 0.12, 1.56), GRASS))
    objects.append(box("goalFlag", (GOAL_X + 2.4, TOP + 1, PLANE_Z + 0.5), (0.08, 2, 0.08), [0.9, 0.9, 0.9, 1]))
    objects.append(box("goalCloth", (GOAL_X + 2.75, TOP + 1.7, PLANE_Z + 0.5), (0.6, 0.4, 0.04), [0.9, 0.17, 0.2, 1]))
    road_from = thief_start - 2
    objects.append(box("road", ((road_from + ESCAPE_X + 8) / 2, TOP - 0.1, PLANE_Z + 1.2),
                       (ESCAPE_X + 8 - road_from, 0.2, 0.8), [0.62, 0.6, 0.56, 1]))
    objects.append(box("roadWall", ((road_from + ESCAPE_X + 8) / 2, TOP / 2 - 0.1, PLANE_Z + 1.5),
                       (ESCAPE_X + 8 - road_from, TOP - 0.2, 0.4), STONE))
    sticks = []
    for i, (x, y) in enumerate(points):
        sid = "stick%d" % (i + 1)
        sticks.append(sid)
        objects.append(obj(sid, name="GrapplePoint%d" % (i + 1), position=[x, y, PLANE_Z],
                           components=[{"type": "MeshRenderer", "fields": {"mesh": 2, "color": [0.95, 0.75, 0.2, 1]}}],
                           scale=[0.35, 0.35, 0.35]))
        objects.append(box(sid + "Beam", (x, y + 0.35, PLANE_Z), (0.14, 0.5, 0.14), [0.4, 0.4, 0.45, 1]))
    objects.append(obj("hero", prefab="SwingHero", position=[hero_x, TOP, PLANE_Z], components={
        "SpiderGrapping": {"mCamera": "mainCamera", "listSticks": sticks, "thiefRun": "thief",
                           "pointGoal": [GOAL_X, TOP, PLANE_Z], "mCam": "mainCamera", "thief": "thief",
                           "soundHit": "hitSound", "sliderRun": "heroBar"}}))
    objects.append(obj("hitSound", name="HitSound", components=[{"type": "AudioSource", "fields": {"clip": "sounds/hit.wav", "playOnAwake": False}}]))
    objects += thief(thief_start, thief_speed)
    if birds:
        objects += bird(hero_x, birds)
    for i, (x, y) in enumerate(money_at):
        objects += money(i, x, y)
    objects.append(obj("levelManager", name="LevelManager", components=[{"type": "LevelManager", "fields": {
        "listCondition": [{"nameCondition": title, "listTargetItem": [
            {"id": 0, "nameItem": "Hunter", "numNeed": 1, "listItem": []}]}],
        "listItemUIState": []}}]))
    # A swing hero dies on spikes or in the water, not by a bomb: the lose panel says so.
    objects.append(obj("levelUI", prefab="LevelUI", inner={
        "cell1": {"shown": False}, "cell2": {"shown": False}, "cell3": {"shown": False},
        "loseReason": {"components": {"LoseReasonLabel": {"deadly": "Ouch! He fell.", "caught": "The thief got away!"}}}}))
    objects += bar("heroBar", -250, [0.4, 0.7, 1, 1], "YOU")
    objects += bar("thiefBar", -300, [1, 0.45, 0.4, 1], "THIEF")
    for k, pid in enumerate(plank_ids):
        objects += plank_counter(pid, 0)
    return number, {"version": 1, "objects": objects}


def course(spans, gap=3.0, end=83.5):
    """Platforms (width, kind) with `gap` between them, the last one ending at `end`."""
    length = sum(w for w, _ in spans) + gap * (len(spans) - 1)
    out = []
    x = end - length
    for width, kind in spans:
        out.append((x, x + width, kind))
        x += width + gap
    return out


def levels():
    g, p, b = "ground", "plank", "bob"
    made = []
    c = course([(3, g)] + [(2.5, g)] * 3 + [(3, g)])
    made.append(level(7, "Swing after him", c, hero_x=c[0][0] + 1.5, thief_start=c[0][0] + 4, thief_speed=1.3))
    c = course([(3, g), (2.5, p), (2.5, g), (2.5, p), (3, g)])
    made.append(level(11, "Mind the planks", c, hero_x=c[0][0] + 1.5, thief_start=c[0][0] + 4, thief_speed=1.35,
                      money_at=[((c[2][1] + c[3][0]) / 2, 5.6)]))
    c = course([(3, g)] + [(2.5, g)] * 3 + [(3, g)])
    made.append(level(17, "Birds!", c, hero_x=c[0][0] + 1.5, thief_start=c[0][0] + 4, thief_speed=1.4, birds=4.0))
    c = course([(3, g)] + [(2.5, b), (2.5, g)] * 3 + [(3, g)])
    made.append(level(23, "Long swing", c, hero_x=c[0][0] + 1.5, thief_start=c[0][0] + 4, thief_speed=1.7, water=True))
    c = course([(3, g), (2.5, g), (2.5, p), (2.5, g), (2.5, g), (2.5, p), (2.5, g), (2.5, g), (3, g)])
    made.append(level(31, "The big swing", c, hero_x=c[0][0] + 1.5, thief_start=c[0][0] + 4, thief_speed=1.7, birds=5.0,
                      money_at=[((c[4][1] + c[5][0]) / 2, 5.6)]))
    return made


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "scenes")
    made = levels()
    for number, document in made:
        artjson.write(os.path.join(out, "Level%d.json" % number), document)
    print("wrote %d swing levels to %s" % (len(made), out))


if __name__ == "__main__":
    main()
