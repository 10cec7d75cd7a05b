"""Writes the generated art files (model prefabs, animation controllers) as JSON that stays
readable in a diff: short lists and small objects on one line, the rest one item a line.
Shared by make_models.py and make_controllers.py."""
import json
import os

INLINE_WIDTH = 110


def _round(value):
    """Numbers to 4 decimals, so float noise from the pose maths never shows in the files."""
    if isinstance(value, float):
        r = round(value, 4)
        return int(r) if r == int(r) else r
    if isinstance(value, list):
        return [_round(v) for v in value]
    if isinstance(value, dict):
        return {k: _round(v) for k, v in value.items()}
    return value


def _format(value, indent):
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= INLINE_WIDTH or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, list):
        items = [pad + _format(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + _format(v, indent + 1) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write(path, document):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(_format(_round(document), 0) + "\n")
