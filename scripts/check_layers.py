#!/usr/bin/env python3
"""Checks that the modules of engine/ stand in floors (docs/engine.md).

Reads every `#include "engine/..."` and `#include "game/..."` line under engine/, turns it
into an arrow between modules, and fails on: an arrow into a higher floor, an arrow between
two modules of one floor that is not listed below, an arrow in a cycle, and any engine file
that includes game/. Prints each fault as `file:line: arrow (why)`, each cycle with the
include behind each of its arrows, and exits 1.

  python3 scripts/check_layers.py           # check
  python3 scripts/check_layers.py --graph   # also print the module graph
"""
import pathlib
import re
import sys

# Lowest first; a module includes only modules of lower floors.
FLOORS = [
    ["base", "math", "time", "serial"],
    ["scene", "prefs", "assets", "screen"],
    ["physics", "tween", "anim", "audio", "input", "ui", "sdk"],
    ["render", "content", "lifecycle"],
    ["render/gl", "audio/sdl"],
]

# Arrows allowed inside one floor, each with its reason. Never both ways round.
SAME_FLOOR = {
    ("input", "ui"): "the pointer hit-tests widgets and hands them its presses",
    ("content", "render"): "the engine components' declarations name the render components",
}

ROOT = pathlib.Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s+"((engine|game)/[^"]+)"')
FLOOR_OF = {module: floor for floor, modules in enumerate(FLOORS) for module in modules}
SUBMODULES = {m for m in FLOOR_OF if "/" in m}


def ModuleOf(path):
    """The module of an engine path such as `render/gl/UiRenderer.cpp`."""
    parts = path.split("/")
    two = "/".join(parts[:2])
    return two if two in SUBMODULES else parts[0]


def ReadArrows():
    """Every engine include as (from module, to module, file, line); game/ includes as faults."""
    arrows, faults = [], []
    for source in sorted((ROOT / "engine").rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        relative = source.relative_to(ROOT).as_posix()
        origin = ModuleOf(relative[len("engine/"):])
        lines = source.read_text(encoding="utf-8").splitlines()
        for number, text in enumerate(lines, 1):
            match = INCLUDE.match(text)
            if not match:
                continue
            target = match.group(1)
            if match.group(2) == "game":
                why = "the engine never includes game/"
                faults.append(f"{relative}:{number}: {origin} -> game ({why})")
                continue
            arrows.append((origin, ModuleOf(target[len("engine/"):]), relative, number))
    return arrows, faults


def FloorFault(origin, target):
    """Why the arrow origin -> target breaks the floors, or None."""
    for module in (origin, target):
        if module not in FLOOR_OF:
            return f"module '{module}' stands on no floor (add it to FLOORS)"
    if FLOOR_OF[target] > FLOOR_OF[origin]:
        return "points up a floor"
    if FLOOR_OF[target] == FLOOR_OF[origin] and (origin, target) not in SAME_FLOOR:
        return "same floor, not listed in SAME_FLOOR"
    return None


def FindCycles(graph):
    """One cycle (a list of modules, first = last) for each back edge of a depth-first walk."""
    cycles, state, path = [], {}, []

    def Walk(node):
        state[node] = "open"
        path.append(node)
        for nxt in sorted(graph[node]):
            if state.get(nxt) == "open":
                cycles.append(path[path.index(nxt):] + [nxt])
            elif nxt not in state:
                Walk(nxt)
        path.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            Walk(node)
    return cycles


def main(argv):
    arrows, faults = ReadArrows()
    graph, first_seen, upward = {}, {}, set()
    for origin, target, path, number in arrows:
        if origin == target:
            continue
        graph.setdefault(origin, set()).add(target)
        graph.setdefault(target, set())
        first_seen.setdefault((origin, target), f"{path}:{number}")
        why = FloorFault(origin, target)
        if why:
            faults.append(f"{path}:{number}: {origin} -> {target} ({why})")
        if FLOOR_OF.get(target, -1) > FLOOR_OF.get(origin, -1) >= 0:
            upward.add((origin, target))
    for cycle in FindCycles(graph):
        steps = [f"{first_seen[(a, b)]} ({a} -> {b})" for a, b in zip(cycle, cycle[1:])]
        faults.append(f"cycle {' -> '.join(cycle)}: {', '.join(steps)}")
    if "--graph" in argv:
        for origin in sorted(graph):
            if graph[origin]:
                print(f"{origin} -> {' '.join(sorted(graph[origin]))}")
        print(f"{len(upward)} upward arrows")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
