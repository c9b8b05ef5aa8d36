"""The level numbers a content folder authors: the templates MainScene's GameMain lists."""

import json
import os
import re
from pathlib import Path


def parse_levels(text):
    """The levels of "A-B" or "A"; raises ValueError with a message naming the option."""
    match = re.fullmatch(r"(\d+)(?:-(\d+))?", text)
    if not match:
        raise ValueError(f"--levels: expected A-B or A (level numbers), got '{text}'")
    first = int(match.group(1))
    last = int(match.group(2) or first)
    if first < 1 or last < first:
        raise ValueError(f"--levels: expected 1 <= A <= B, got '{text}'")
    return list(range(first, last + 1))


def _game_main_levels(node):
    if isinstance(node, dict):
        for component in node.get("components", []):
            if component.get("type") == "GameMain":
                return component.get("levels", [])
        for child in node.get("children", []):
            found = _game_main_levels(child)
            if found is not None:
                return found
    return None


def authored_levels(content):
    content = Path(content)
    scene = json.loads((content / "scenes" / "MainScene.json").read_text())
    refs = []
    for root in scene.get("objects", []):
        found = _game_main_levels(root)
        if found:
            refs = found
            break
    numbers = []
    for ref in refs:
        prefab = json.loads((content / "prefabs" / (ref["prefab"] + ".json")).read_text())
        for component in prefab["root"].get("components", []):
            for record in component.get("components", []):
                if record.get("type") == "LevelComponent":
                    numbers.append(int(record["level"]))
    return sorted(set(numbers))


def usable_cores():
    """The cores this process may run on (taskset, a container's CPU set), not the machine's."""
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except (AttributeError, OSError):
        return os.cpu_count() or 1
