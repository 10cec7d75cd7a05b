#!/usr/bin/env python3
"""Makes the shop's cosmetics: one prepared model per catalogue id, which the loaders switch
between (skins and their hats, pets, rope looks), the glove textures of the hero's hand, and
the shop screen with its cell template. Rebuild them (from the repository root) after
changing a recipe or a catalogue:

    python3 scripts/make_cosmetics.py

Writes assets/prefabs/cosmetics/{skins,hats,pets,webs}/*.json, assets/textures/hands/*.png,
assets/prefabs/Shop.json and assets/prefabs/ShopCell.json. Standard library only.

Models follow docs/content.md ("Model prefabs"): skins are variants of models/Hero (people
face +Z, feet at y = 0); pets are small animals facing +Z on the ground; a rope look is the
rope's strands along +X from 0 to 0.1, as the hero's RopeMesh is, so it stretches with the rope.
"""
import json
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artjson  # noqa: E402
from make_models import (BOX, CAPSULE, CYLINDER, SPHERE, QUAD, GOLD, HAIR_BLACK, SKIN, WHITE, Model,  # noqa: E402
                         colour, dress, merge)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

# --- skins -----------------------------------------------------------------------------------

# name: (suit, trim, mask, hair), the colours the shop's icons are drawn with (make_icons.py).
SUITS = {
    "Zelkor": ([0.52, 0.24, 0.78], [0.3, 0.8, 0.42], [0.22, 0.1, 0.34], HAIR_BLACK),
    "Noel": ([0.85, 0.12, 0.15], WHITE, [0.1, 0.45, 0.22], WHITE),
    "Ranger": ([0.2, 0.55, 0.28], [0.55, 0.36, 0.2], [0.12, 0.26, 0.14], [0.38, 0.23, 0.13]),
    "Ninja": ([0.18, 0.18, 0.22], [0.85, 0.15, 0.18], [0.1, 0.1, 0.12], [0.1, 0.1, 0.12]),
    "Pilot": ([0.55, 0.6, 0.32], [0.5, 0.32, 0.18], [0.3, 0.2, 0.12], [0.38, 0.23, 0.13]),
    "Frost": ([0.55, 0.85, 1.0], WHITE, [0.2, 0.45, 0.75], [0.85, 0.95, 1.0]),
    "Clown": ([1.0, 0.8, 0.2], [0.25, 0.7, 0.95], [0.9, 0.2, 0.4], [0.95, 0.4, 0.15]),
    "Knight": ([0.72, 0.75, 0.8], [0.2, 0.3, 0.7], [0.35, 0.37, 0.42], [0.38, 0.23, 0.13]),
    "Robot": ([0.55, 0.6, 0.68], [0.2, 0.85, 0.95], [0.15, 0.2, 0.3], [0.3, 0.31, 0.35]),
    "Samurai": ([0.75, 0.1, 0.15], GOLD, [0.1, 0.1, 0.12], [0.14, 0.12, 0.13]),
    "Pharaoh": (GOLD, [0.15, 0.3, 0.7], [0.1, 0.15, 0.35], [0.14, 0.12, 0.13]),
}
HERO_GLOVE = [0.9, 0.17, 0.2]


def catalogue(kind):
    with open(os.path.join(ASSETS, "catalogue", kind + ".json"), encoding="utf-8") as f:
        return json.load(f)["data"]


def hat(hat_id, parts):
    """A hat prefab, its root named by its skin's id (GameManager.GetHat looks it up so), to
    sit on the head bone: parts are (id, mesh, colour, pos, scale[, euler])."""
    m = Model(str(hat_id), shadow=False)
    for p in parts:
        m.part(p[0], p[1], p[2], pos=p[3], scale=p[4], euler=p[5] if len(p) > 5 else None)
    return m


def hats():
    """The headgear that tells the skins apart at phone size, by skin id."""
    red, white, gold = [0.85, 0.12, 0.15], WHITE, GOLD
    return {
        2: [("Band", CYLINDER, white, (0, 0.22, 0), (0.34, 0.04, 0.34)),
            ("Cone", CAPSULE, red, (0, 0.33, -0.04), (0.26, 0.14, 0.26), (-25, 0, 0)),
            ("Pompom", SPHERE, white, (0, 0.42, -0.16), (0.1, 0.1, 0.1))],
        3: [("Brim", CYLINDER, [0.55, 0.36, 0.2], (0, 0.26, 0), (0.56, 0.015, 0.56)),
            ("Crown", CYLINDER, [0.45, 0.3, 0.16], (0, 0.33, 0), (0.3, 0.07, 0.3))],
        4: [("Headband", CYLINDER, [0.85, 0.15, 0.18], (0, 0.2, 0), (0.33, 0.03, 0.33)),
            ("Tail", BOX, [0.85, 0.15, 0.18], (0.05, 0.19, -0.2), (0.04, 0.03, 0.16), (0, 20, 0))],
        5: [("Cap", SPHERE, [0.5, 0.32, 0.18], (0, 0.22, -0.01), (0.33, 0.22, 0.33)),
            ("Goggles", CYLINDER, [0.3, 0.85, 0.95], (0, 0.27, 0.13), (0.22, 0.03, 0.08), (90, 0, 0))],
        6: [("Crown", CYLINDER, [0.8, 0.95, 1.0], (0, 0.3, 0), (0.3, 0.04, 0.3))] +
           [("Spike%d" % i, CAPSULE, [0.75, 0.92, 1.0], (0.11 * (i - 2), 0.37 - abs(i - 2) * 0.02, 0.02),
             (0.05, 0.07, 0.05)) for i in range(5)],
        7: [("Wig_L", SPHERE, [0.95, 0.4, 0.15], (-0.17, 0.18, -0.02), (0.16, 0.16, 0.16)),
            ("Wig_R", SPHERE, [0.25, 0.7, 0.95], (0.17, 0.18, -0.02), (0.16, 0.16, 0.16)),
            ("Nose", SPHERE, [0.95, 0.1, 0.15], (0, 0.12, 0.16), (0.07, 0.07, 0.07))],
        8: [("Helmet", SPHERE, [0.72, 0.75, 0.8], (0, 0.16, 0), (0.34, 0.34, 0.34)),
            ("Visor", BOX, [0.25, 0.26, 0.3], (0, 0.15, 0.15), (0.22, 0.04, 0.04)),
            ("Plume", CAPSULE, [0.2, 0.3, 0.7], (0, 0.36, -0.04), (0.06, 0.1, 0.14), (-30, 0, 0))],
        9: [("Box", BOX, [0.55, 0.6, 0.68], (0, 0.16, 0), (0.34, 0.32, 0.33)),
            ("Visor", BOX, [0.2, 0.85, 0.95], (0, 0.17, 0.16), (0.26, 0.07, 0.02)),
            ("Antenna", CYLINDER, [0.3, 0.31, 0.35], (0, 0.38, 0), (0.02, 0.07, 0.02)),
            ("Bulb", SPHERE, [0.95, 0.2, 0.2], (0, 0.46, 0), (0.05, 0.05, 0.05))],
        10: [("Kabuto", SPHERE, [0.1, 0.1, 0.12], (0, 0.2, -0.01), (0.34, 0.24, 0.34)),
             ("Horn_L", BOX, gold, (-0.08, 0.33, 0.1), (0.03, 0.16, 0.02), (0, 0, 25)),
             ("Horn_R", BOX, gold, (0.08, 0.33, 0.1), (0.03, 0.16, 0.02), (0, 0, -25))],
        11: [("Nemes", SPHERE, gold, (0, 0.17, -0.03), (0.36, 0.3, 0.34)),
             ("Flap_L", BOX, [0.15, 0.3, 0.7], (-0.17, 0.02, 0.0), (0.06, 0.26, 0.1)),
             ("Flap_R", BOX, [0.15, 0.3, 0.7], (0.17, 0.02, 0.0), (0.06, 0.26, 0.1)),
             ("Stripe", CYLINDER, [0.15, 0.3, 0.7], (0, 0.22, -0.02), (0.365, 0.025, 0.345))],
    }


def skin(item, hat_ids):
    """A variant of the hero in the skin's colours with its hat; some add a cape or belt."""
    name, skin_id = item["name"], item["id"]
    suit, trim, mask, hair = SUITS[name]
    inner = merge(dress(skin=SKIN, hair=hair, shirt=suit, sleeves=trim, trousers=trim, shoes=suit),
                  {p: colour(trim) for p in ("Hand_L", "Hand_R")},
                  {"Mask": colour(mask), "Belt": colour(trim)})
    m = Model(name, base="Hero", inner=inner)
    head, spine = name + "/Head", name + "/Spine"
    if skin_id in hat_ids:
        m.objects.append({"id": "Hat", "prefab": "cosmetics/hats/Hat%d" % skin_id, "parent": head})
    if name in ("Zelkor", "Knight", "Pharaoh", "Frost"):
        # A cape down the back, in the trim colour.
        m.part("Cape", BOX, trim, parent=spine, pos=(0, 0.05, -0.16), scale=(0.42, 0.9, 0.03), euler=(-6, 0, 0))
    return m


# --- pets ------------------------------------------------------------------------------------


def pet(name):
    """Small animals, about a third of the hero's height, facing +Z on the ground."""
    m = Model(name)
    def body(fur, belly=None, scale=(0.26, 0.22, 0.34), y=0.16):
        m.part("Body", SPHERE, fur, pos=(0, y, 0), scale=scale)
        if belly:
            m.part("Belly", SPHERE, belly, pos=(0, y - 0.02, 0.08), scale=(scale[0] * 0.7, scale[1] * 0.75, 0.2))
    def head(fur, y, z, size=0.22):
        m.part("Head", SPHERE, fur, pos=(0, y, z), scale=(size, size * 0.92, size))
        for side in (-1, 1):
            m.part("Eye_" + ("L" if side < 0 else "R"), SPHERE, [0.1, 0.1, 0.12],
                   pos=(0.05 * side, y + 0.02, z + size * 0.45), scale=(0.04, 0.05, 0.03))
    if name == "Kitten":
        fur = [0.98, 0.62, 0.3]
        body(fur, [1.0, 0.93, 0.85])
        head(fur, 0.36, 0.12)
        for side in (-1, 1):
            m.part("Ear_" + ("L" if side < 0 else "R"), BOX, fur, pos=(0.07 * side, 0.47, 0.1),
                   scale=(0.06, 0.07, 0.03), euler=(0, 0, 45))
        m.part("Tail", CAPSULE, fur, pos=(0, 0.28, -0.2), scale=(0.05, 0.12, 0.05), euler=(-30, 0, 0))
    elif name == "Parrot":
        body([0.25, 0.75, 0.35], None, scale=(0.2, 0.3, 0.2), y=0.2)
        head([0.25, 0.75, 0.35], 0.42, 0.03, 0.18)
        m.part("Beak", BOX, [1.0, 0.75, 0.2], pos=(0, 0.4, 0.13), scale=(0.05, 0.05, 0.07), euler=(20, 0, 0))
        m.part("Wing", SPHERE, [0.15, 0.5, 0.75], pos=(0, 0.22, -0.06), scale=(0.22, 0.24, 0.12))
        m.part("Tail", BOX, [0.9, 0.22, 0.2], pos=(0, 0.08, -0.12), scale=(0.08, 0.2, 0.03), euler=(-35, 0, 0))
    elif name == "Bunny":
        fur = [0.95, 0.95, 0.97]
        body(fur, None, scale=(0.26, 0.24, 0.3))
        head(fur, 0.36, 0.1)
        for side in (-1, 1):
            m.part("Ear_" + ("L" if side < 0 else "R"), CAPSULE, fur, pos=(0.05 * side, 0.56, 0.06),
                   scale=(0.05, 0.09, 0.03))
            m.part("EarInner_" + ("L" if side < 0 else "R"), CAPSULE, [0.98, 0.6, 0.7],
                   pos=(0.05 * side, 0.56, 0.075), scale=(0.03, 0.07, 0.01))
        m.part("Tail", SPHERE, WHITE, pos=(0, 0.16, -0.17), scale=(0.09, 0.09, 0.09))
    elif name == "Owl":
        feathers = [0.6, 0.42, 0.28]
        body(feathers, [0.9, 0.78, 0.6], scale=(0.3, 0.36, 0.28), y=0.2)
        for side in (-1, 1):
            s = "L" if side < 0 else "R"
            m.part("EyeRing_" + s, CYLINDER, WHITE, pos=(0.07 * side, 0.3, 0.13), scale=(0.1, 0.01, 0.1), euler=(90, 0, 0))
            m.part("Eye_" + s, SPHERE, [1.0, 0.65, 0.15], pos=(0.07 * side, 0.3, 0.14), scale=(0.05, 0.05, 0.02))
            m.part("Tuft_" + s, BOX, [0.48, 0.33, 0.22], pos=(0.1 * side, 0.39, 0.02), scale=(0.05, 0.08, 0.03),
                   euler=(0, 0, -30 * side))
        m.part("Beak", BOX, [1.0, 0.75, 0.2], pos=(0, 0.25, 0.15), scale=(0.04, 0.05, 0.03), euler=(0, 0, 45))
    elif name == "Dragon":
        scales = [0.45, 0.3, 0.75]
        body(scales, [0.7, 0.55, 0.95], scale=(0.26, 0.24, 0.36))
        head(scales, 0.36, 0.15)
        for side in (-1, 1):
            s = "L" if side < 0 else "R"
            m.part("Wing_" + s, BOX, [0.3, 0.75, 0.4], pos=(0.2 * side, 0.28, -0.02), scale=(0.22, 0.02, 0.16),
                   euler=(0, 0, 30 * side))
            m.part("Horn_" + s, CAPSULE, [1.0, 0.85, 0.45], pos=(0.06 * side, 0.48, 0.12), scale=(0.03, 0.05, 0.03))
        m.part("Tail", CAPSULE, scales, pos=(0, 0.12, -0.25), scale=(0.07, 0.14, 0.07), euler=(-70, 0, 0))
    return m


def no_pet(name):
    """Id 0, "no pet": an empty model, so removing a pet shows nothing."""
    return Model(name, shadow=False)


# --- rope looks --------------------------------------------------------------------------------

# name: strands as (colour, thickness, y offset, z offset); each runs the rope's length.
WEBS = {
    "Classic": [([0.95, 0.95, 0.98], 0.035, 0, 0)],
    "Fire": [([0.95, 0.3, 0.08], 0.04, 0, 0), ([1.0, 0.85, 0.25], 0.016, 0.022, 0)],
    "Ice": [([0.6, 0.85, 1.0], 0.042, 0, 0), ([1.0, 1.0, 1.0], 0.018, 0, 0.024)],
    "Neon": [([1.0, 0.25, 0.85], 0.022, 0.014, 0), ([0.3, 0.95, 1.0], 0.022, -0.014, 0)],
    "Gold": [([1.0, 0.8, 0.22], 0.05, 0, 0), ([0.7, 0.48, 0.08], 0.02, 0, 0.028)],
    "Rainbow": [([0.92, 0.2, 0.25], 0.018, 0.02, 0), ([1.0, 0.75, 0.15], 0.018, 0, 0),
                ([0.35, 0.8, 0.35], 0.018, -0.02, 0), ([0.25, 0.5, 0.95], 0.018, 0, 0.02)],
}


def web(name):
    m = Model("Web" + name, shadow=False)
    for i, (c, thick, y, z) in enumerate(WEBS[name]):
        m.part("Strand%d" % i, BOX, c, pos=(0.05, y, z), scale=(0.1, thick, thick))
    return m


# --- hand textures ---------------------------------------------------------------------------


def png(path, w, h, pixel):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in pixel(x, y)) + b"\xff"
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def hand_texture(path, glove, trim):
    """A glove: its colour with a band of the trim colour across the middle."""
    png(path, 16, 16, lambda x, y: trim if 6 <= y <= 9 else glove)


# --- the shop screen ---------------------------------------------------------------------------

NAVY = [0.12, 0.15, 0.25]
AMBER = [0.8, 0.5, 0.06]
GREEN = [0.13, 0.55, 0.25]
INK = [0.16, 0.18, 0.3]


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                               "pivot": list(pivot), "anchoredPosition": list(pos),
                                               "sizeDelta": list(size)}}


def text(value, size, color=(1, 1, 1, 1), align=None):
    f = {"text": value, "fontSize": size, "color": list(color)}
    if align:
        f["alignment"] = align
    return {"type": "Text", "fields": f}


def image(color, sprite=None, atlas=None, target=True):
    f = {"color": list(color)}
    if sprite:
        f["sprite"], f["atlas"] = sprite, atlas
    c = {"type": "Image", "fields": f}
    if not target:
        f["raycastTarget"] = False
    return c


def button(target, component, operation):
    return {"type": "Button", "fields": {"onClick": [{"target": target, "component": component, "operation": operation}]}}


def cell_template():
    """A shop cell: a light card (a tap tries the item on), its icon and name, then either the
    buying controls (money, or ads) or the using ones (equip, remove)."""
    o = []
    def add(id, parent, components, shown=True, name=None):
        d = {"id": id, "parent": parent, "components": components}
        if name:
            d["name"] = name
        if not shown:
            d["shown"] = False
        o.append(d)
    root = {"id": "cell", "name": "Cell", "components": [
        rect((0, 1), (0, 1), size=(320, 430), pivot=(0, 1)),
        image([0.97, 0.96, 0.92]),
        button("cell", "ItemInShop", "OnClickReview"),
        {"type": "ItemInShop", "fields": {
            "buyGroup": "buyGroup", "useGroup": "useGroup", "border": "border", "txtPrice": "price",
            "txtNumAd": "ads", "icon": "icon", "adsButton": "adsButton", "equipButton": "equip",
            "removeButton": "remove", "buyButton": "buy"}}]}
    o.append(root)
    add("border", "cell", [rect((0, 0), (1, 1), size=(0, 0)), image([1.0, 0.78, 0.1])], shown=False, name="Border")
    add("face", "cell", [rect((0, 0), (1, 1), size=(-18, -18)), image([0.97, 0.96, 0.92])], name="Face")
    add("icon", "cell", [rect((0.5, 1), (0.5, 1), pos=(0, -24), size=(200, 200), pivot=(0.5, 1)),
                         image([1, 1, 1])], name="Icon")
    add("buyGroup", "cell", [rect((0, 0), (1, 0), pos=(0, 24), size=(-36, 110), pivot=(0.5, 0))], name="BuyGroup")
    add("buy", "buyGroup", [rect((0, 0), (1, 1)), image(AMBER), button("cell", "ItemInShop", "OnClickBuy")],
        name="BuyButton")
    add("coin", "buy", [rect((0, 0.5), (0, 0.5), pos=(44, 0), size=(60, 60)),
                        image([1, 1, 1], "Coin", "atlases/mission_icons.json")], name="Coin")
    add("price", "buy", [rect((0, 0), (1, 1), pos=(30, 0), size=(-70, 0)), text("0", 44)], name="Price")
    add("adsButton", "buyGroup", [rect((0, 0), (1, 1)), image(GREEN), button("cell", "ItemInShop", "OnClickAds")],
        name="AdsButton")
    add("adsBadge", "adsButton", [rect((0, 0.5), (0, 0.5), pos=(62, 0), size=(90, 56)), image([1.0, 0.8, 0.2])],
        name="AdBadge")
    add("adsBadgeLabel", "adsBadge", [rect((0, 0), (1, 1)), text("AD", 34, INK)], name="AdBadgeLabel")
    add("ads", "adsButton", [rect((0, 0), (1, 1), pos=(45, 0), size=(-90, 0)), text("0", 44)], name="AdsLeft")
    add("useGroup", "cell", [rect((0, 0), (1, 0), pos=(0, 24), size=(-36, 110), pivot=(0.5, 0))], shown=False,
        name="UseGroup")
    add("equip", "useGroup", [rect((0, 0), (1, 1)), image(GREEN), button("cell", "ItemInShop", "OnClickEquip")],
        name="EquipButton")
    add("equipLabel", "equip", [rect((0, 0), (1, 1)), text("Equip", 42)], name="EquipLabel")
    add("remove", "useGroup", [rect((0, 0), (1, 1)), image(NAVY), button("cell", "ItemInShop", "OnClickRemove")],
        shown=False, name="RemoveButton")
    add("removeLabel", "remove", [rect((0, 0), (1, 1)), text("Remove", 42)], name="RemoveLabel")
    return {"version": 1, "objects": o}


def shop_screen(skins, pets, webs):
    """The shop over the level's menu: the mannequin on a small stage in the top half, the
    tabs and their scrolling grids in a navy panel below, the back button at the top left."""
    o = []
    def add(id, parent, components=None, shown=True, name=None, **keys):
        d = {"id": id}
        if parent:
            d["parent"] = parent
        if name:
            d["name"] = name
        if not shown:
            d["shown"] = False
        d.update(keys)
        if components:
            d["components"] = components
        o.append(d)
        return id
    add("shop", None, [{"type": "ItemShopManager", "fields": {
        "itemPrefabs": "prefabs/ShopCell.json", "contentWet": "webContent", "contentPets": "petContent",
        "contentSkins": "skinContent", "root": "screen", "previewModel": "mannequin",
        "angleLight": [38, 25, 0], "previeAnimator": None, "wetGroup": "webPage"}}], name="Shop")
    add("screen", "shop", [rect((0, 0), (1, 1))], shown=False, name="ShopScreen")

    # The stage: the mannequin in front of the camera, before a backdrop.
    add("stage", "screen", [{"type": "ShopStage", "fields": {"distance": 4.6, "offset": [0, 0.35, 0]}}],
        name="ShopStage")
    # A quad faces -Z and the stage faces the camera with +Z: turned round, its lit side shows
    # (from behind it would be shaded as facing away from the light, a dull grey).
    add("backdrop", "stage", [{"type": "MeshRenderer", "fields": {"mesh": QUAD, "color": [0.62, 0.8, 0.98],
                                                                   "castShadows": False}}],
        name="Backdrop", position=[0, 1.2, -1.6], euler=[0, 180, 0], scale=[9, 7, 1])
    add("floor", "stage", [{"type": "MeshRenderer", "fields": {"mesh": CYLINDER, "color": [0.96, 0.84, 0.5]}}],
        name="Podium", position=[0, -0.05, 0], scale=[1.5, 0.05, 1.5])
    skin_ids = ["skin%d" % s["id"] for s in skins]
    pet_ids = ["pet%d" % p["id"] for p in pets]
    web_ids = ["web%d" % w["id"] for w in webs]
    add("mannequin", "stage", [{"type": "PreviewModel", "fields": {
        "listSkins": skin_ids, "listPet": pet_ids, "listWet": web_ids}}], name="Mannequin")
    # Every skin poses with the mannequin's controller (its idles and the rope held up).
    for s in skins:
        prefab = "models/Hero" if s["id"] == 0 else "cosmetics/skins/" + s["name"]
        add("skin%d" % s["id"], "mannequin", {"Animator": {"controller": "controllers/mannequin.controller.json"}},
            shown=False, name="Skin " + s["name"], prefab=prefab, euler=[0, -12, 0])
    for p in pets:
        add("pet%d" % p["id"], "mannequin", shown=False, name="Pet " + p["name"],
            prefab="cosmetics/pets/" + p["name"], position=[0.85, 0, 0.3], euler=[0, -25, 0], scale=[1.4, 1.4, 1.4])
    # The rope look leaves the mannequin's raised hand up and out of the stage, as a throw does;
    # it shows only while the rope tab is open (the tab's toggle shows its rig).
    add("webRig", "mannequin", shown=False, name="RopeLooks")
    for w in webs:
        add("web%d" % w["id"], "webRig", shown=False, name="Web " + w["name"],
            prefab="cosmetics/webs/Web" + w["name"], position=[-0.4, 1.84, 0.05], euler=[0, 0, 118],
            scale=[24, 2.5, 2.5])

    add("back", "screen", [rect((0, 1), (0, 1), pos=(40, -40), size=(230, 110), pivot=(0, 1)), image(AMBER),
                           button("shop", "ItemShopManager", "OnClickBack")], name="BackButton")
    add("backLabel", "back", [rect((0, 0), (1, 1)), text("Back", 46)], name="BackLabel")
    add("panel", "screen", [rect((0, 0), (1, 0.5)), image(NAVY)], name="ShopPanel")
    add("tabs", "panel", [rect((0, 1), (1, 1), pos=(0, -24), size=(-48, 120), pivot=(0.5, 1)),
                          {"type": "ToggleGroup"}], name="Tabs")
    pages = [("skin", "Skins", 0, 0.334), ("pet", "Pets", 0.334, 0.667), ("web", "Ropes", 0.667, 1.0)]
    for key, label, a, b in pages:
        toggle = {"type": "Toggle", "fields": {"isOn": key == "skin", "group": "tabs"}}
        if key == "web":
            toggle["fields"]["onValueChanged"] = [
                {"target": "shop", "component": "ItemShopManager", "operation": "OnWetButtonValChange"}]
            toggle["fields"]["shownWhenOn"] = "webRig"
        else:
            toggle["fields"]["shownWhenOn"] = key + "Page"
        add(key + "Tab", "tabs", [rect((a, 0), (b, 1), size=(-12, 0)), image(AMBER), toggle],
            name=label + "Tab")
        add(key + "TabLabel", key + "Tab", [rect((0, 0), (1, 1)), text(label, 46)], name=label + "TabLabel")
        add(key + "Page", "panel", [rect((0, 0), (1, 1), pos=(0, -82), size=(-32, -200)),
                                    image([0.09, 0.11, 0.19]), {"type": "ScrollView", "fields": {
                                        "content": key + "Content"}}],
            shown=key == "skin", name=label + "Page")
        add(key + "Content", key + "Page", [rect((0, 1), (1, 1), size=(0, 0), pivot=(0.5, 1)),
                                             {"type": "GridLayout", "fields": {
                                                 "cellSize": [320, 430], "spacing": [18, 22],
                                                 "padding": [0, 18], "columns": 0}}],
            name=label + "List")
    return {"version": 1, "objects": o}


def main():
    skins, pets, webs = catalogue("skins"), catalogue("pets"), catalogue("webs")
    cosmetics = os.path.join(ASSETS, "prefabs", "cosmetics")
    hat_parts = hats()
    for hat_id, parts in hat_parts.items():
        artjson.write(os.path.join(cosmetics, "hats", "Hat%d.json" % hat_id), hat(hat_id, parts).document())
    for s in skins[1:]:
        artjson.write(os.path.join(cosmetics, "skins", s["name"] + ".json"), skin(s, hat_parts).document())
    for p in pets:
        model = no_pet(p["name"]) if p["id"] == 0 else pet(p["name"])
        artjson.write(os.path.join(cosmetics, "pets", p["name"] + ".json"), model.document())
    for w in webs:
        artjson.write(os.path.join(cosmetics, "webs", "Web" + w["name"] + ".json"), web(w["name"]).document())
    for s in skins:
        glove, trim = (HERO_GLOVE, HERO_GLOVE) if s["id"] == 0 else (SUITS[s["name"]][1], SUITS[s["name"]][0])
        hand_texture(os.path.join(ASSETS, "textures", "hands", "%d.png" % s["id"]), glove, trim)
    artjson.write(os.path.join(ASSETS, "prefabs", "ShopCell.json"), cell_template())
    artjson.write(os.path.join(ASSETS, "prefabs", "Shop.json"), shop_screen(skins, pets, webs))
    print("wrote %d hats, %d skins, %d pets, %d rope looks, %d hand textures and the shop" %
          (len(hat_parts), len(skins) - 1, len(pets), len(webs), len(skins)))


if __name__ == "__main__":
    main()
