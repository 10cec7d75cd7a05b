#!/usr/bin/env python3
"""Makes the model prefabs in assets/prefabs/models/: people, props, items, the rope's look
and a room backdrop, built from the renderer's primitives (and the Rock from a mesh asset and
a texture, made by make_meshes.py).

Rebuild them (from the repository root) after changing a recipe below:

    python3 scripts/make_models.py            # writes assets/prefabs/models/*.json
    python3 scripts/make_models.py OUT_DIR    # or somewhere else

Conventions every model keeps (docs/content.md, "Model prefabs"):
- one root object named after the model; base or feet at y = 0, centred on x = z = 0
  (RopeTip and CrossHair are centred on their origin, HeroArm starts at the shoulder, Room
  is a set with its floor centred on the origin);
- people face +Z; props show their decorated side to -Z, where the level camera looks from;
- primitive sizes: box 1, sphere 1 across, capsule and cylinder 1 across and 2 tall, plane
  10 x 10 on XZ, quad 1 x 1 on XY facing -Z.

People are one Humanoid rig: bone nodes (no mesh) named as the animation controllers
address them, each with its mesh as a child "<Bone>_mesh", so a level recolours skin,
shirt, trousers or hair through an instance's "inner" overrides. Hero, Hunter, Man, Woman
and Child are instances of Humanoid with such overrides plus a few parts of their own.
"""
import math
import os
import sys

import artjson

BOX, SPHERE, CAPSULE, CYLINDER, PLANE, QUAD = 1, 2, 3, 4, 5, 6

# Palette: soft, saturated colours that read on a small screen.
SKIN = [0.98, 0.79, 0.64]
SKIN_TAN = [0.86, 0.62, 0.45]
EYE = [0.13, 0.11, 0.14]
HAIR_BROWN = [0.38, 0.23, 0.13]
HAIR_BLACK = [0.14, 0.12, 0.13]
HAIR_AUBURN = [0.62, 0.27, 0.14]
HAIR_BLONDE = [0.97, 0.8, 0.38]
WOOD = [0.78, 0.52, 0.3]
WOOD_DARK = [0.58, 0.37, 0.2]
WOOD_LIGHT = [0.88, 0.68, 0.45]
METAL = [0.62, 0.65, 0.7]
METAL_DARK = [0.3, 0.31, 0.35]
LEAF = [0.33, 0.68, 0.3]
LEAF_DARK = [0.24, 0.55, 0.26]
LEAF_LIGHT = [0.45, 0.77, 0.35]
WHITE = [0.97, 0.97, 0.95]
RED = [0.9, 0.2, 0.2]
GOLD = [1.0, 0.8, 0.22]

HUMANOID_CONTROLLER = "controllers/human.controller.json"


class Model:
    """One prefab: a root object named after the model and its parts below it. With `base`
    the root is an instance of another model, `components` and `inner` its overrides.
    A model of its own casts one contact shadow for all its parts (a ContactShadow on its
    root); `shadow=False` leaves that out (a set such as the room)."""

    def __init__(self, name, components=None, base=None, inner=None, scale=None, shadow=True):
        self.name = name
        root = {"id": name}
        if base:
            root["prefab"] = "models/" + base
        if scale:
            root["scale"] = [scale] * 3
        if not base and shadow:
            components = (components or []) + [{"type": "ContactShadow"}]
        if components:
            root["components"] = components
        if inner:
            root["inner"] = inner
        self.objects = [root]

    def node(self, id, parent=None, pos=None, euler=None, scale=None):
        """An empty pivot (a bone, or a group that turns or scales its parts together)."""
        o = {"id": id, "parent": parent or self.name}
        if pos:
            o["position"] = list(pos)
        if euler:
            o["euler"] = list(euler)
        if scale:
            o["scale"] = list(scale)
        self.objects.append(o)
        return id

    def part(self, id, mesh, color, pos=None, scale=None, euler=None, parent=None, texture=None):
        """`mesh`: a primitive's number, or a mesh asset's path."""
        self.node(id, parent, pos, euler, scale)
        fields = {"mesh": mesh} if isinstance(mesh, int) else {"meshAsset": mesh}
        fields["color"] = list(color)
        if texture:
            fields["texture"] = texture
        self.objects[-1]["components"] = [{"type": "MeshRenderer", "fields": fields}]
        return id

    def instance(self, id, prefab, parent=None, pos=None, euler=None, scale=None, inner=None):
        o = {"id": id, "prefab": "models/" + prefab}
        if parent:
            o["parent"] = parent
        if pos:
            o["position"] = list(pos)
        if euler:
            o["euler"] = list(euler)
        if scale:
            o["scale"] = list(scale)
        if inner:
            o["inner"] = inner
        self.objects.append(o)
        return id

    def document(self):
        return {"version": 1, "objects": self.objects}


def animator(controller):
    return [{"type": "Animator", "fields": {"controller": controller}}]


# --- people ------------------------------------------------------------------------------

SIDES = (("L", -1.0), ("R", 1.0))  # the figure's left is -X when it faces +Z


def humanoid():
    """About 1.73 tall, hips at 0.95, facing +Z; 19 meshes. Limb segments overlap at the
    joints, so knees and elbows stay closed when they bend."""
    m = Model("Humanoid", animator(HUMANOID_CONTROLLER))
    shirt, trousers, shoes = [0.36, 0.66, 0.92], [0.24, 0.3, 0.5], [0.25, 0.2, 0.2]
    m.node("Hips", pos=(0, 0.95, 0))
    m.part("Hips_mesh", SPHERE, trousers, parent="Hips", scale=(0.37, 0.24, 0.25))
    m.node("Spine", "Hips", pos=(0, 0.05, 0))
    m.part("Spine_mesh", CAPSULE, shirt, parent="Spine", pos=(0, 0.215, 0), scale=(0.4, 0.25, 0.26))
    m.node("Head", "Spine", pos=(0, 0.44, 0))
    m.part("Head_mesh", SPHERE, SKIN, parent="Head", pos=(0, 0.14, 0.01), scale=(0.3, 0.29, 0.29))
    m.part("Hair", SPHERE, HAIR_BROWN, parent="Head", pos=(0, 0.18, -0.025), scale=(0.32, 0.24, 0.32))
    for side, x in SIDES:
        m.part("Eye_" + side, SPHERE, EYE, parent="Head", pos=(0.06 * x, 0.145, 0.143), scale=(0.045, 0.06, 0.03))
    m.part("Mouth", SPHERE, [0.62, 0.24, 0.24], parent="Head", pos=(0, 0.068, 0.142), scale=(0.075, 0.022, 0.03))
    for side, x in SIDES:
        upper, lower = "UpperArm_" + side, "LowerArm_" + side
        m.node(upper, "Spine", pos=(0.235 * x, 0.4, 0))
        m.part(upper + "_mesh", CAPSULE, shirt, parent=upper, pos=(0, -0.12, 0), scale=(0.135, 0.155, 0.135))
        m.node(lower, upper, pos=(0, -0.26, 0))
        m.part(lower + "_mesh", CAPSULE, SKIN, parent=lower, pos=(0, -0.12, 0), scale=(0.12, 0.14, 0.12))
        m.part("Hand_" + side, SPHERE, SKIN, parent=lower, pos=(0, -0.27, 0.005), scale=(0.12, 0.13, 0.12))
    for side, x in SIDES:
        upper, lower = "UpperLeg_" + side, "LowerLeg_" + side
        m.node(upper, "Hips", pos=(0.1 * x, -0.04, 0))
        m.part(upper + "_mesh", CAPSULE, trousers, parent=upper, pos=(0, -0.2, 0), scale=(0.185, 0.245, 0.185))
        m.node(lower, upper, pos=(0, -0.42, 0))
        m.part(lower + "_mesh", CAPSULE, trousers, parent=lower, pos=(0, -0.2, 0), scale=(0.155, 0.23, 0.155))
        m.part("Foot_" + side, CAPSULE, shoes, parent=lower, pos=(0, -0.44, 0.04), scale=(0.155, 0.14, 0.1),
               euler=(90, 0, 0))
    return m


def colour(color):
    return {"components": {"MeshRenderer": {"color": list(color)}}}


def dress(skin=None, hair=None, shirt=None, sleeves=None, trousers=None, shoes=None):
    """Inner overrides that recolour a Humanoid: each argument names a colour for a group
    of its parts (sleeves: the lower arms, skin by default)."""
    groups = {
        "skin": ["Head_mesh", "Hand_L", "Hand_R"],
        "hair": ["Hair"],
        "shirt": ["Spine_mesh", "UpperArm_L_mesh", "UpperArm_R_mesh"],
        "sleeves": ["LowerArm_L_mesh", "LowerArm_R_mesh"],
        "trousers": ["Hips_mesh", "UpperLeg_L_mesh", "UpperLeg_R_mesh", "LowerLeg_L_mesh", "LowerLeg_R_mesh"],
        "shoes": ["Foot_L", "Foot_R"],
    }
    chosen = dict(skin=skin, hair=hair, shirt=shirt, sleeves=sleeves or skin, trousers=trousers, shoes=shoes)
    inner = {}
    for group, color in chosen.items():
        if color:
            for part in groups[group]:
                inner[part] = colour(color)
    return inner


def merge(*overrides):
    """Inner overrides of several sources, later ones adding to (or replacing) earlier keys."""
    out = {}
    for o in overrides:
        for part, keys in o.items():
            entry = out.setdefault(part, {})
            for key, value in keys.items():
                if key == "components" and "components" in entry:
                    entry["components"]["MeshRenderer"].update(value["MeshRenderer"])
                else:
                    entry[key] = value
    return out


def variant(name, inner, scale=None, controller=None):
    """A person built on Humanoid."""
    components = {"Animator": {"controller": controller}} if controller else None
    return Model(name, components, base="Humanoid", inner=inner, scale=scale)


def bone(model, name):
    return model.name + "/" + name  # a bone of the Humanoid inside a variant


def hero():
    suit, red = [0.17, 0.38, 0.88], [0.9, 0.17, 0.2]
    # A red top, gloves, trunks and boots on a blue suit.
    m = variant("Hero", merge(dress(skin=SKIN, hair=HAIR_BLACK, shirt=red, sleeves=suit, trousers=suit, shoes=red),
                              {p: colour(red) for p in ("Hand_L", "Hand_R", "Hips_mesh")},
                              {p: colour(suit) for p in ("UpperArm_L_mesh", "UpperArm_R_mesh")},
                              # white eyes that show through the mask
                              {"Eye_" + side: {"position": [0.062 * x, 0.15, 0.15], "scale": [0.07, 0.05, 0.035],
                                               "components": {"MeshRenderer": {"color": WHITE}}} for side, x in SIDES}))
    # A domino mask over the eyes, a chest emblem and a belt.
    m.part("Mask", SPHERE, [0.12, 0.16, 0.42], parent=bone(m, "Head"), pos=(0, 0.148, 0.014), scale=(0.312, 0.11, 0.298))
    m.part("Emblem", BOX, GOLD, parent=bone(m, "Spine"), pos=(0, 0.3, 0.105), scale=(0.09, 0.09, 0.02), euler=(0, 0, 45))
    m.part("Belt", CYLINDER, GOLD, parent=bone(m, "Hips"), pos=(0, 0.07, 0), scale=(0.385, 0.028, 0.262))
    return m


def hunter():
    jacket, trousers = [0.3, 0.34, 0.27], [0.17, 0.17, 0.21]
    m = variant("Hunter", dress(skin=SKIN_TAN, hair=HAIR_BLACK, shirt=jacket, sleeves=jacket, trousers=trousers,
                                shoes=[0.3, 0.2, 0.13]),
                controller="controllers/hunter.controller.json")
    m.part("Stubble", SPHERE, [0.42, 0.31, 0.26], parent=bone(m, "Head"), pos=(0, 0.075, 0.02), scale=(0.27, 0.13, 0.26))
    cap = [0.16, 0.16, 0.18]
    m.instance("Cap", "Cap", parent=bone(m, "Head"), pos=(0, 0.18, -0.005), scale=(1.3, 1.3, 1.3),
               inner={"Crown": colour(cap), "Band": colour(cap), "Brim": colour([0.1, 0.1, 0.12]),
                      "Button": colour([0.1, 0.1, 0.12])})
    return m


def man():
    return variant("Man", dress(skin=SKIN, hair=HAIR_BLACK, shirt=[0.95, 0.55, 0.2], trousers=[0.5, 0.4, 0.28],
                                shoes=[0.3, 0.22, 0.18]))


def woman():
    top, skirt = [0.95, 0.45, 0.58], [0.56, 0.36, 0.78]
    inner = dress(skin=SKIN, hair=HAIR_AUBURN, shirt=top, trousers=SKIN, shoes=[0.85, 0.2, 0.3])
    inner = merge(inner, {
        # A skirt in place of the trousers' seat; narrower shoulders.
        "Hips_mesh": {"position": [0, -0.09, 0], "scale": [0.42, 0.15, 0.33],
                      "components": {"MeshRenderer": {"mesh": CYLINDER, "color": skirt}}},
        "Spine_mesh": {"scale": [0.36, 0.25, 0.24]},
        "UpperArm_L": {"position": [-0.215, 0.4, 0]},
        "UpperArm_R": {"position": [0.215, 0.4, 0]},
        "Hair": {"scale": [0.335, 0.25, 0.33]},
    })
    m = variant("Woman", inner)
    m.part("Hair_Long", CAPSULE, HAIR_AUBURN, parent=bone(m, "Head"), pos=(0, 0.08, -0.095), scale=(0.3, 0.16, 0.13))
    return m


def child():
    inner = dress(skin=SKIN, hair=HAIR_BLONDE, shirt=[1.0, 0.8, 0.25], trousers=[0.9, 0.3, 0.3],
                  shoes=[0.95, 0.95, 0.98])
    # Short trousers, and a head a little big for the body, as children have.
    inner = merge(inner, {
        "LowerLeg_L_mesh": colour(SKIN), "LowerLeg_R_mesh": colour(SKIN),
        "Head_mesh": {"scale": [0.34, 0.33, 0.33], "position": [0, 0.16, 0.01]},
        "Hair": {"scale": [0.36, 0.27, 0.36], "position": [0, 0.2, -0.025]},
        "Eye_L": {"position": [-0.068, 0.165, 0.16]},
        "Eye_R": {"position": [0.068, 0.165, 0.16]},
        "Mouth": {"position": [0, 0.08, 0.163]},
    })
    return variant("Child", inner, scale=0.62)


def hero_arm():
    """The hero's right arm for the aiming rig: from the shoulder at the origin along +Z, palm
    down, index and little finger out (the rope leaves from the wrist). The hand is drawn
    big, as it is what the player watches."""
    suit, glove = [0.17, 0.38, 0.88], [0.9, 0.17, 0.2]
    # The throw's whoosh, started by the throw clip's event.
    whoosh = {"type": "AudioSource", "fields": {"clip": "sounds/throw.wav", "playOnAwake": False}}
    m = Model("HeroArm", animator("controllers/hand.controller.json") + [whoosh])
    m.node("Arm")
    m.part("UpperArm", CAPSULE, suit, parent="Arm", pos=(0, 0, 0.13), scale=(0.13, 0.14, 0.13), euler=(90, 0, 0))
    m.part("Forearm", CAPSULE, suit, parent="Arm", pos=(0, 0, 0.38), scale=(0.12, 0.13, 0.12), euler=(90, 0, 0))
    m.part("Cuff", CYLINDER, glove, parent="Arm", pos=(0, 0, 0.5), scale=(0.15, 0.04, 0.15), euler=(90, 0, 0))
    m.node("Hand", "Arm", pos=(0, 0, 0.54))
    m.part("Palm", BOX, glove, parent="Hand", pos=(0, 0, 0.07), scale=(0.14, 0.06, 0.14))
    m.part("Finger_Index", CAPSULE, glove, parent="Hand", pos=(-0.045, 0, 0.2), scale=(0.04, 0.07, 0.04),
           euler=(90, 0, 0))
    m.part("Finger_Little", CAPSULE, glove, parent="Hand", pos=(0.05, 0, 0.185), scale=(0.036, 0.06, 0.036),
           euler=(90, 0, 0))
    m.part("Fingers_Folded", CAPSULE, glove, parent="Hand", pos=(0.003, -0.03, 0.145), scale=(0.045, 0.05, 0.045),
           euler=(0, 0, 90))
    m.part("Thumb", CAPSULE, glove, parent="Hand", pos=(-0.085, 0, 0.08), scale=(0.042, 0.06, 0.042), euler=(90, -45, 0))
    return m


def slap_glove():
    """A slapping glove on a rod round a hub at the origin, reaching along +Z: turned half a
    turn about its hub it swings round onto whoever stands behind it. Palm towards +Z, big
    and bright enough to read across a level."""
    glove, rod, hub = [0.96, 0.93, 0.88], [0.9, 0.75, 0.15], [0.85, 0.2, 0.12]
    m = Model("SlapHand", animator("controllers/slaphand.controller.json"))
    m.part("Hub", SPHERE, hub, scale=(0.16, 0.16, 0.16))
    m.node("Arm")
    m.part("Rod", CYLINDER, rod, parent="Arm", pos=(0, 0, 0.3), scale=(0.06, 0.3, 0.06), euler=(90, 0, 0))
    m.node("Wrist", "Arm", pos=(0, 0, 0.6))
    m.node("Glove", "Arm", pos=(0, 0, 0.72))
    m.part("Palm", BOX, glove, parent="Glove", scale=(0.34, 0.3, 0.12))
    m.part("Cuff", CYLINDER, hub, parent="Glove", pos=(0, 0, -0.1), scale=(0.3, 0.05, 0.16), euler=(90, 0, 0))
    m.part("Thumb", CAPSULE, glove, parent="Glove", pos=(-0.2, -0.02, 0.02), scale=(0.08, 0.14, 0.08),
           euler=(0, 0, 40))
    for i, (x, height) in enumerate([(-0.1, 0.14), (0, 0.15), (0.1, 0.14)], start=1):
        m.part("Finger%d" % i, CAPSULE, glove, parent="Glove", pos=(x, 0.2 + (height - 0.14) * 2, 0),
               scale=(0.075, height, 0.075))
    return m


# --- items ------------------------------------------------------------------------------


def coconut():
    m = Model("Coconut")
    m.part("Shell", SPHERE, [0.47, 0.29, 0.16], pos=(0, 0.165, 0), scale=(0.35, 0.33, 0.35))
    m.part("Tuft", SPHERE, [0.36, 0.22, 0.12], pos=(0, 0.315, 0), scale=(0.14, 0.06, 0.14))
    for k, (x, y, z) in enumerate(((-0.045, 0.28, -0.09), (0.045, 0.28, -0.09), (0, 0.25, -0.125))):
        m.part("Eye_%d" % (k + 1), SPHERE, [0.22, 0.13, 0.07], pos=(x, y, z), scale=(0.045, 0.045, 0.03))
    return m


def apple():
    m = Model("Apple")
    m.part("Body", SPHERE, [0.88, 0.16, 0.15], pos=(0, 0.095, 0), scale=(0.21, 0.19, 0.21))
    m.part("Shine", SPHERE, [1.0, 0.55, 0.5], pos=(-0.045, 0.13, -0.07), scale=(0.05, 0.06, 0.03))
    m.part("Stem", CYLINDER, [0.42, 0.27, 0.14], pos=(0, 0.2, 0), scale=(0.016, 0.03, 0.016), euler=(0, 0, -10))
    m.part("Leaf", SPHERE, LEAF, pos=(0.04, 0.205, 0), scale=(0.075, 0.016, 0.038), euler=(0, 0, -25))
    return m


def banana():
    """Lying on its back along X, curving up at both ends: segments along an arc."""
    m = Model("Banana")
    yellow, radius = [1.0, 0.86, 0.25], 0.26

    def on_arc(angle, lift):
        a = math.radians(angle)
        return (radius * math.sin(a), radius * (1 - math.cos(a)) + lift, 0)

    for k, angle in enumerate((-40, -20, 0, 20, 40)):
        thickness = 0.085 - 0.01 * abs(k - 2)
        m.part("Segment_%d" % (k + 1), CAPSULE, yellow, pos=on_arc(angle, 0.0425), scale=(thickness, 0.07, 0.08),
               euler=(0, 0, angle - 90))
    m.part("Tip", SPHERE, [0.35, 0.25, 0.1], pos=on_arc(-52, 0.0425), scale=(0.035, 0.035, 0.035))
    m.part("Stalk", CYLINDER, [0.55, 0.5, 0.2], pos=on_arc(53, 0.0425), scale=(0.03, 0.03, 0.03), euler=(0, 0, 53 - 90))
    return m


def bucket():
    m = Model("Bucket")
    blue, light = [0.28, 0.55, 0.9], [0.5, 0.72, 0.97]
    m.part("Body", CYLINDER, blue, pos=(0, 0.2, 0), scale=(0.38, 0.2, 0.38))
    m.part("Foot", CYLINDER, light, pos=(0, 0.025, 0), scale=(0.395, 0.025, 0.395))
    m.part("Rim", CYLINDER, light, pos=(0, 0.39, 0), scale=(0.405, 0.018, 0.405))
    m.part("Inside", CYLINDER, [0.14, 0.27, 0.48], pos=(0, 0.409, 0), scale=(0.34, 0.002, 0.34))
    for name, x in (("Handle_L", -1), ("Handle_R", 1)):
        m.part(name, BOX, METAL, pos=(x * 0.17, 0.47, 0), scale=(0.016, 0.15, 0.016), euler=(0, 0, x * 20))
    m.part("Handle_Top", BOX, METAL, pos=(0, 0.538, 0), scale=(0.25, 0.016, 0.016))
    return m


def flower_pot():
    m = Model("FlowerPot")
    clay = [0.86, 0.46, 0.28]
    m.part("Pot", CYLINDER, clay, pos=(0, 0.12, 0), scale=(0.26, 0.12, 0.26))
    m.part("Rim", CYLINDER, [0.93, 0.55, 0.35], pos=(0, 0.24, 0), scale=(0.3, 0.03, 0.3))
    m.part("Soil", CYLINDER, [0.33, 0.22, 0.15], pos=(0, 0.271, 0), scale=(0.25, 0.002, 0.25))
    m.part("Leaves", SPHERE, LEAF, pos=(0, 0.33, 0), scale=(0.24, 0.16, 0.24))
    m.part("Leaves_Top", SPHERE, LEAF_LIGHT, pos=(0.05, 0.4, 0.03), scale=(0.15, 0.12, 0.15))
    for name, c, pos in (("Flower_Pink", [1.0, 0.42, 0.62], (-0.07, 0.42, -0.06)),
                         ("Flower_Yellow", [1.0, 0.86, 0.3], (0.08, 0.45, -0.05)),
                         ("Flower_White", WHITE, (0.0, 0.48, 0.05))):
        m.part(name, SPHERE, c, pos=pos, scale=(0.075, 0.06, 0.075))
    return m


def vase():
    m = Model("Vase")
    porcelain, blue = [0.92, 0.94, 1.0], [0.2, 0.36, 0.82]
    m.part("Foot", CYLINDER, blue, pos=(0, 0.02, 0), scale=(0.17, 0.02, 0.17))
    m.part("Body", SPHERE, porcelain, pos=(0, 0.19, 0), scale=(0.31, 0.32, 0.31))
    m.part("Band", CYLINDER, blue, pos=(0, 0.19, 0), scale=(0.315, 0.028, 0.315))
    m.part("Neck", CYLINDER, porcelain, pos=(0, 0.385, 0), scale=(0.12, 0.07, 0.12))
    m.part("Lip", CYLINDER, blue, pos=(0, 0.455, 0), scale=(0.175, 0.015, 0.175))
    return m


def bomb():
    m = Model("Bomb")
    m.part("Body", SPHERE, [0.13, 0.13, 0.18], pos=(0, 0.2, 0), scale=(0.4, 0.4, 0.4))
    m.part("Shine", SPHERE, [0.55, 0.58, 0.68], pos=(-0.08, 0.3, -0.155), scale=(0.08, 0.06, 0.04), euler=(0, 0, 35))
    m.part("Cap", CYLINDER, METAL, pos=(0, 0.405, 0), scale=(0.14, 0.03, 0.14))
    m.part("Fuse", CYLINDER, [0.88, 0.78, 0.55], pos=(0.02, 0.46, 0), scale=(0.03, 0.05, 0.03), euler=(0, 0, -22))
    m.part("Spark", SPHERE, [1.0, 0.55, 0.12], pos=(0.045, 0.515, 0), scale=(0.08, 0.08, 0.08))
    m.part("Spark_Core", SPHERE, [1.0, 0.95, 0.55], pos=(0.045, 0.515, -0.02), scale=(0.045, 0.045, 0.045))
    return m


def shirt():
    """A T-shirt held up flat, front to -Z."""
    m = Model("Shirt")
    cloth, trim = [0.2, 0.72, 0.82], WHITE
    m.part("Body", BOX, cloth, pos=(0, 0.22, 0), scale=(0.36, 0.44, 0.05))
    for name, x in (("Sleeve_L", -1), ("Sleeve_R", 1)):
        m.part(name, BOX, cloth, pos=(x * 0.225, 0.37, 0), scale=(0.17, 0.12, 0.048), euler=(0, 0, x * -32))
    m.part("Collar", BOX, trim, pos=(0, 0.435, -0.003), scale=(0.13, 0.035, 0.056))
    m.part("Stripe", BOX, trim, pos=(0, 0.24, -0.021), scale=(0.362, 0.05, 0.012))
    return m


def cap():
    """A peaked cap, peak to +Z (its wearer's front)."""
    m = Model("Cap")
    red, dark = [0.88, 0.22, 0.22], [0.7, 0.14, 0.16]
    m.part("Band", CYLINDER, red, pos=(0, 0.03, 0), scale=(0.235, 0.03, 0.245))
    m.part("Crown", SPHERE, red, pos=(0, 0.08, 0), scale=(0.235, 0.16, 0.245))
    m.part("Brim", CYLINDER, dark, pos=(0, 0.012, 0.12), scale=(0.2, 0.006, 0.16))
    m.part("Button", SPHERE, dark, pos=(0, 0.16, 0), scale=(0.03, 0.02, 0.03))
    return m


def money_bag():
    m = Model("MoneyBag")
    sack, dark = [0.36, 0.64, 0.33], [0.3, 0.54, 0.28]
    m.part("Sack", SPHERE, sack, pos=(0, 0.17, 0), scale=(0.36, 0.34, 0.34))
    m.part("Neck", CYLINDER, dark, pos=(0, 0.36, 0), scale=(0.1, 0.04, 0.1))
    m.part("Tie", CYLINDER, GOLD, pos=(0, 0.36, 0), scale=(0.115, 0.014, 0.115))
    m.part("Top", SPHERE, sack, pos=(0, 0.42, 0), scale=(0.2, 0.1, 0.2))
    m.part("Coin", CYLINDER, GOLD, pos=(0, 0.17, -0.168), scale=(0.13, 0.01, 0.13), euler=(90, 0, 0))
    return m


# --- props --------------------------------------------------------------------------------


def crate():
    m = Model("Crate")
    m.part("Box", BOX, WOOD, pos=(0, 0.3, 0), scale=(0.56, 0.56, 0.56))
    for name, y in (("Band_Bottom", 0.035), ("Band_Top", 0.565)):
        m.part(name, BOX, WOOD_DARK, pos=(0, y, 0), scale=(0.6, 0.07, 0.6))
    for k, (x, z) in enumerate(((-1, -1), (1, -1), (1, 1), (-1, 1))):
        m.part("Post_%d" % (k + 1), BOX, WOOD_DARK, pos=(x * 0.265, 0.3, z * 0.265), scale=(0.07, 0.6, 0.07))
    for name, z in (("Brace_Front", -1), ("Brace_Back", 1)):
        m.part(name, BOX, WOOD_DARK, pos=(0, 0.3, z * 0.285), scale=(0.07, 0.66, 0.02), euler=(0, 0, 45))
    return m


def barrel():
    """1.1 tall, big enough to hide a squatting man. Its parts turn on "Body"
    (barrel.controller.json waddles, squats, lifts and tips it). Worn by a hunter it sits at
    his root: its Walk clip lifts it to show his legs."""
    m = Model("Barrel", animator("controllers/barrel.controller.json"))
    staves, hoop = [0.72, 0.46, 0.26], METAL_DARK
    m.node("Body")
    m.part("Staves", CYLINDER, staves, parent="Body", pos=(0, 0.55, 0), scale=(0.72, 0.55, 0.72))
    m.part("Belly", SPHERE, staves, parent="Body", pos=(0, 0.55, 0), scale=(0.79, 0.95, 0.79))
    for name, y, width in (("Hoop_Bottom", 0.14, 0.74), ("Hoop_Middle", 0.55, 0.805), ("Hoop_Top", 0.96, 0.74)):
        m.part(name, CYLINDER, hoop, parent="Body", pos=(0, y, 0), scale=(width, 0.027, width))
    m.part("Lid", CYLINDER, [0.6, 0.38, 0.21], parent="Body", pos=(0, 1.095, 0), scale=(0.66, 0.006, 0.66))
    return m


def stool():
    m = Model("Stool")
    m.part("Seat", CYLINDER, WOOD, pos=(0, 0.465, 0), scale=(0.42, 0.035, 0.42))
    for k, (x, z) in enumerate(((-1, -1), (1, -1), (1, 1), (-1, 1))):
        m.part("Leg_%d" % (k + 1), CYLINDER, WOOD_DARK, pos=(x * 0.12, 0.215, z * 0.12), scale=(0.05, 0.215, 0.05))
    m.part("Rung", CYLINDER, WOOD_DARK, pos=(0, 0.16, 0), scale=(0.3, 0.012, 0.3))
    return m


def shelf():
    """A bookcase open to -Z; things stand on its boards at y = 0.04, 0.52 and 1.0."""
    m = Model("Shelf")
    m.part("Back", BOX, WOOD_LIGHT, pos=(0, 0.75, 0.16), scale=(1.0, 1.5, 0.03))
    for name, x in (("Side_L", -1), ("Side_R", 1)):
        m.part(name, BOX, WOOD, pos=(x * 0.475, 0.75, 0), scale=(0.05, 1.5, 0.35))
    for k, y in enumerate((0.02, 0.5, 0.98, 1.48)):
        m.part("Board_%d" % (k + 1), BOX, WOOD, pos=(0, y, 0), scale=(0.92, 0.04, 0.33))
    return m


def bed():
    """Two long along Z, the pillow and headboard at +Z: a sleeper turned to face -Z lies
    with his head on the pillow (mattress top at y = 0.49)."""
    m = Model("Bed")
    m.part("Frame", BOX, WOOD, pos=(0, 0.225, 0), scale=(1.0, 0.25, 2.0))
    for k, (x, z) in enumerate(((-1, -1), (1, -1), (1, 1), (-1, 1))):
        m.part("Leg_%d" % (k + 1), BOX, WOOD_DARK, pos=(x * 0.45, 0.05, z * 0.95), scale=(0.08, 0.1, 0.08))
    m.part("Mattress", BOX, WHITE, pos=(0, 0.42, 0), scale=(0.94, 0.14, 1.9))
    m.part("Headboard", BOX, WOOD_DARK, pos=(0, 0.5, 1.0), scale=(1.04, 0.8, 0.08))
    m.part("Pillow", SPHERE, [0.95, 0.96, 1.0], pos=(0, 0.53, 0.72), scale=(0.6, 0.12, 0.3))
    m.part("Blanket", BOX, [0.36, 0.56, 0.92], pos=(0, 0.5, -0.45), scale=(0.98, 0.05, 1.0))
    m.part("Blanket_Fold", CYLINDER, [0.48, 0.66, 0.96], pos=(0, 0.51, 0.05), scale=(0.07, 0.49, 0.07),
           euler=(0, 0, 90))
    return m


def tree():
    m = Model("Tree")
    bark = [0.52, 0.33, 0.19]
    m.part("Roots", CYLINDER, bark, pos=(0, 0.06, 0), scale=(0.4, 0.06, 0.4))
    m.part("Trunk", CYLINDER, bark, pos=(0, 0.8, 0), scale=(0.26, 0.8, 0.26))
    m.part("Crown", SPHERE, LEAF, pos=(0, 2.1, 0), scale=(1.5, 1.3, 1.5))
    m.part("Crown_Left", SPHERE, LEAF_DARK, pos=(-0.55, 1.85, 0.1), scale=(0.95, 0.85, 0.95))
    m.part("Crown_Right", SPHERE, LEAF_LIGHT, pos=(0.55, 1.8, -0.15), scale=(0.95, 0.85, 0.95))
    m.part("Crown_Top", SPHERE, LEAF_LIGHT, pos=(0.05, 2.72, 0.0), scale=(0.8, 0.7, 0.8))
    return m


def rock():
    """A boulder about 0.8 across: one mesh asset in the stone texture."""
    m = Model("Rock")
    m.part("Stone", "meshes/rock.obj", WHITE, texture="textures/stone.png")
    return m


def platform():
    """A grassy block to land on, 2 wide and 0.4 high."""
    m = Model("Platform")
    m.part("Earth", BOX, [0.63, 0.44, 0.29], pos=(0, 0.17, 0), scale=(2.0, 0.34, 1.0))
    m.part("Grass", BOX, [0.45, 0.76, 0.34], pos=(0, 0.36, 0), scale=(2.06, 0.08, 1.06))
    m.part("Rim", BOX, [0.5, 0.34, 0.22], pos=(0, 0.03, 0), scale=(2.02, 0.06, 1.02))
    return m


def spikes():
    """A spike trap: five steel points on a striped block."""
    m = Model("Spikes")
    size, stretch = 0.13, 2.4
    # A cube stood on its corner, stretched upwards by its pivot, makes a sharp point; its
    # lower half stays inside the block, whose top is at the point's widest.
    half_height = size * math.sqrt(3) / 2 * stretch
    m.part("Block", BOX, [0.27, 0.27, 0.31], pos=(0, half_height / 2, 0), scale=(1.0, half_height, 0.36))
    m.part("Stripe", BOX, [1.0, 0.78, 0.15], pos=(0, half_height / 2, -0.181), scale=(1.0, 0.07, 0.005))
    corner = math.degrees(math.atan(1 / math.sqrt(2)))
    for k in range(5):
        pivot = m.node("Spike_%d" % (k + 1), pos=(-0.4 + 0.2 * k, half_height, 0), scale=(1, stretch, 1))
        m.part("Spike_%d_mesh" % (k + 1), BOX, [0.86, 0.88, 0.92], parent=pivot, scale=(size, size, size),
               euler=(45, 0, corner))
    return m


def rope_tip():
    """The sticky blob at the rope's end, centred on its origin; it flies along +Z."""
    m = Model("RopeTip")
    goo = [0.93, 0.96, 1.0]
    m.part("Blob", SPHERE, goo, scale=(0.2, 0.19, 0.2))
    m.part("Splat", CYLINDER, goo, pos=(0, 0, 0.07), scale=(0.27, 0.012, 0.27), euler=(90, 0, 0))
    for name, pos in (("Drop_1", (-0.085, 0.05, -0.03)), ("Drop_2", (0.08, -0.04, -0.02)), ("Drop_3", (0.02, 0.085, 0.03))):
        m.part(name, SPHERE, goo, pos=pos, scale=(0.09, 0.09, 0.09))
    return m


def cross_hair():
    """A flat ring with a centre dot, facing -Z (the camera), centred on its origin. Quads,
    so it casts no shadow."""
    m = Model("CrossHair")
    ring, dot = [1.0, 0.28, 0.22], WHITE
    segments, radius = 12, 0.25
    for k in range(segments):
        a = 2 * math.pi * k / segments
        m.part("Ring_%d" % (k + 1), QUAD, ring, pos=(radius * math.cos(a), radius * math.sin(a), 0),
               scale=(2 * math.pi * radius / segments + 0.012, 0.05, 1), euler=(0, 0, math.degrees(a) + 90))
    m.part("Dot", QUAD, dot, pos=(0, 0, -0.002), scale=(0.07, 0.07, 1), euler=(0, 0, 45))
    return m


def room():
    """A backdrop: a 9 x 7 floor centred on the origin, the back wall at z = 3.5 and a side
    wall at x = -4.5, with a window, a picture and a rug. Walls and skirting reach a little
    under the floor, so they cast no contact shadow; the wall decorations are quads."""
    m = Model("Room", shadow=False)
    wall, side = [0.99, 0.84, 0.68], [0.95, 0.76, 0.6]
    m.part("Floor", PLANE, [0.84, 0.62, 0.4], scale=(0.9, 1, 0.7))
    m.part("Rug", PLANE, [0.93, 0.47, 0.42], pos=(0.4, 0.004, 0.4), scale=(0.32, 1, 0.2))
    m.part("BackWall", BOX, wall, pos=(0, 1.95, 3.6), scale=(9.4, 4.1, 0.2))
    m.part("SideWall", BOX, side, pos=(-4.6, 1.95, 0), scale=(0.2, 4.1, 7.4))
    m.part("Skirting_Back", BOX, WHITE, pos=(0, 0.04, 3.48), scale=(9.0, 0.2, 0.04))
    m.part("Skirting_Side", BOX, WHITE, pos=(-4.48, 0.04, 0), scale=(0.04, 0.2, 7.0))
    m.part("Window", QUAD, WHITE, pos=(1.3, 2.1, 3.495), scale=(1.7, 1.4, 1))
    m.part("Window_Sky", QUAD, [0.55, 0.8, 1.0], pos=(1.3, 2.1, 3.49), scale=(1.5, 1.2, 1))
    m.part("Window_Bar_V", QUAD, WHITE, pos=(1.3, 2.1, 3.485), scale=(0.07, 1.2, 1))
    m.part("Window_Bar_H", QUAD, WHITE, pos=(1.3, 2.1, 3.485), scale=(1.5, 0.07, 1))
    m.part("Picture", QUAD, WOOD_DARK, pos=(-4.495, 2.2, 0.6), scale=(1.1, 0.85, 1), euler=(0, -90, 0))
    m.part("Picture_View", QUAD, [0.55, 0.8, 0.5], pos=(-4.49, 2.2, 0.6), scale=(0.9, 0.65, 1), euler=(0, -90, 0))
    return m


MODELS = [humanoid, hero, hunter, man, woman, child, hero_arm, slap_glove,
          coconut, apple, banana, bucket, flower_pot, vase, bomb, shirt, cap, money_bag,
          crate, barrel, stool, shelf, bed, tree, rock, platform, spikes, rope_tip, cross_hair, room]

# The showcase: every model in rows before the camera, small things in front. People and
# the cap face +Z, so they are turned to the camera. (name, x, y, yaw) per row at its z.
SHOWCASE_ROWS = [
    (-2.4, [("Rock", -0.45, 0, 0)]),
    (-4.3, [("Apple", -1.0, 0, 0), ("Coconut", -0.5, 0, 0), ("Banana", 0, 0, 0), ("Bomb", 0.5, 0, 0),
            ("Cap", 1.0, 0, 160)]),
    (-3.2, [("MoneyBag", -1.2, 0, 0), ("RopeTip", -0.6, 0.25, 0), ("CrossHair", 0, 0.3, 0), ("Vase", 0.6, 0, 0),
            ("FlowerPot", 1.2, 0, 0)]),
    (-1.6, [("Bucket", -1.6, 0, 0), ("Shirt", -0.8, 0, 0), ("Stool", 0, 0, 0), ("Crate", 0.8, 0, 0),
            ("Spikes", 1.8, 0, 0)]),
    (0.4, [("Platform", -1.6, 0, 0), ("Bed", 0.55, 0, 90), ("Barrel", 2.1, 0, 0), ("HeroArm", 0.1, 1.5, 90),
           ("SlapHand", -0.9, 1.2, 180)]),
    (2.5, [("Humanoid", -1.9, 0, 180), ("Hero", -1.15, 0, 180), ("Hunter", -0.4, 0, 180), ("Man", 0.35, 0, 180),
           ("Woman", 1.1, 0, 180), ("Child", 1.75, 0, 180)]),
    (4.4, [("Shelf", -2.7, 0, 0), ("Tree", 2.8, 0, 0)]),
]


def showcase():
    objects = [
        {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 6.9, -8.9], "euler": [31, 0, 0],
         "components": [{"type": "Camera"}]},
        {"id": "light", "name": "Directional Light", "euler": [50, -30, 0], "components": [{"type": "DirectionalLight"}]},
        {"id": "ground", "name": "Ground", "position": [0, -0.002, 2],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": PLANE, "color": [0.55, 0.78, 0.45]}}],
         "scale": [3, 1, 3]},
        {"id": "room", "prefab": "models/Room", "position": [0, 0, 3.2]},
    ]
    for z, row in SHOWCASE_ROWS:
        for name, x, y, yaw in row:
            o = {"id": name[0].lower() + name[1:], "prefab": "models/" + name, "position": [x, y, z]}
            if yaw:
                o["euler"] = [0, yaw, 0]
            objects.append(o)
    return {"version": 1, "objects": objects}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "prefabs", "models")
    for make in MODELS:
        model = make()
        artjson.write(os.path.join(out, model.name + ".json"), model.document())
    shown = {name for _, row in SHOWCASE_ROWS for name, _, _, _ in row} | {"Room"}
    missing = [make().name for make in MODELS if make().name not in shown]
    assert not missing, "not in the showcase: %s" % missing
    artjson.write(os.path.join(root, "assets", "scenes", "ModelShowcase.json"), showcase())
    print("wrote %d models to %s and scenes/ModelShowcase.json" % (len(MODELS), out))


if __name__ == "__main__":
    main()
