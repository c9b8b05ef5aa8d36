#!/usr/bin/python3
"""How alike two level layouts are, from where their enemies, obstacles and inner walls stand.

  scripts/level_similarity.py [--content DIR] [--threshold T] [--top N]   every pair of authored levels
  scripts/level_similarity.py A.json B.json                              one pair of level prefabs

A layout is the level's spawn points, obstacles and inner walls, measured from the player start
(the camera's view is laid out around it). Two layouts are matched thing for thing, each kind
with its own kind, within MATCH_REACH units, as they stand and mirrored left for right; the
similarity is the matched share of the larger layout, 0 (nothing in common) to 1 (the same
layout). Pairs above the threshold (default 0.5: more than half
of the larger layout shared) are one layout; the exit status is then 1.

From Python: `similarity(prefab_a, prefab_b)` takes two paths (or parsed prefabs) and returns
the share; `layout(prefab)` the points it compares.
"""

import argparse
import json
import math
import sys
from itertools import combinations
from pathlib import Path

MATCH_REACH = 1.0
THRESHOLD = 0.5


def _find(node, name):
    for child in node.get("children", []):
        if child.get("name") == name:
            return child
        found = _find(child, name)
        if found is not None:
            return found
    return None


def _box_size(node):
    for component in node.get("components", []):
        if component.get("type") == "BoxCollider":
            return component.get("size", [1, 1, 1])
    return [1, 1, 1]


def layout(prefab):
    """{"enemy": [(x, z)...], "obstacle": [...], "wall": [...]} from the player start; a wall
    counts as its two ends, so that walls of one length and place match."""
    if not isinstance(prefab, dict):
        prefab = json.loads(Path(prefab).read_text())
    root = prefab["root"]
    start = (_find(root, "PlayerStart") or {}).get("position", [0, 0, 0])
    sx, sz = start[0], start[2]

    def points(parent_name):
        parent = _find(root, parent_name) or {}
        return [(c.get("position", [0, 0, 0])[0] - sx, c.get("position", [0, 0, 0])[2] - sz)
                for c in parent.get("children", [])]

    walls = []
    for wall in (_find(root, "Walls") or {}).get("children", []):
        if not wall.get("name", "").startswith("Inner"):
            continue
        x, _, z = wall.get("position", [0, 0, 0])
        w, _, d = _box_size(wall)
        if w >= d:
            walls += [(x - w / 2 - sx, z - sz), (x + w / 2 - sx, z - sz)]
        else:
            walls += [(x - sx, z - d / 2 - sz), (x - sx, z + d / 2 - sz)]
    return {"enemy": points("Enemies"), "obstacle": points("Obstacles"), "wall": walls}


def _matched(a, b):
    """Greedy pairing of the closest points within MATCH_REACH; the number of pairs."""
    pairs = sorted((math.dist(p, q), i, j) for i, p in enumerate(a) for j, q in enumerate(b))
    used_a, used_b, count = set(), set(), 0
    for distance, i, j in pairs:
        if distance > MATCH_REACH:
            break
        if i not in used_a and j not in used_b:
            used_a.add(i)
            used_b.add(j)
            count += 1
    return count


def similarity(prefab_a, prefab_b):
    a, b = layout(prefab_a), layout(prefab_b)
    size = max(sum(len(v) for v in a.values()), sum(len(v) for v in b.values()))
    if size == 0:
        return 1.0
    best = 0
    for mirror in (1, -1):
        matched = sum(_matched(a[kind], [(mirror * x, z) for x, z in b[kind]]) for kind in a)
        best = max(best, matched)
    return best / size


def authored_prefabs(content):
    sys.path.insert(0, str(Path(__file__).resolve().parent))
    scene = json.loads((Path(content) / "scenes" / "MainScene.json").read_text())
    from authored_levels import _game_main_levels  # noqa: E402
    refs = []
    for root in scene.get("objects", []):
        refs = _game_main_levels(root) or refs
        if refs:
            break
    prefabs = {}
    for ref in refs:
        path = Path(content) / "prefabs" / (ref["prefab"] + ".json")
        prefab = json.loads(path.read_text())
        number = None
        for component in prefab["root"].get("components", []):
            for record in component.get("components", []):
                if record.get("type") == "LevelComponent":
                    number = int(record["level"])
        prefabs[number] = prefab
    return prefabs


def main():
    parser = argparse.ArgumentParser(prog="scripts/level_similarity.py", description=__doc__.splitlines()[0])
    parser.add_argument("prefabs", nargs="*", help="two level prefabs (default: every authored level)")
    parser.add_argument("--content", default=str(Path(__file__).resolve().parent.parent / "content"))
    parser.add_argument("--threshold", type=float, default=THRESHOLD)
    parser.add_argument("--top", type=int, default=10, help="pairs to list (default 10)")
    args = parser.parse_args()
    if len(args.prefabs) == 2:
        share = similarity(args.prefabs[0], args.prefabs[1])
        print(f"{args.prefabs[0]} ~ {args.prefabs[1]}: {share:.2f}")
        return 1 if share > args.threshold else 0
    if args.prefabs:
        parser.error("give two level prefabs, or none for every authored level")
    prefabs = authored_prefabs(args.content)
    pairs = sorted(((similarity(prefabs[a], prefabs[b]), a, b) for a, b in combinations(sorted(prefabs), 2)),
                   reverse=True)
    above = [p for p in pairs if p[0] > args.threshold]
    print(f"{len(prefabs)} levels, {len(pairs)} pairs; threshold {args.threshold:.2f}; "
          f"{len(above)} pair{'s' if len(above) != 1 else ''} above it")
    for share, a, b in pairs[:args.top]:
        print(f"  level {a:>2} ~ level {b:>2}: {share:.2f}{'  ONE LAYOUT' if share > args.threshold else ''}")
    return 1 if above else 0


if __name__ == "__main__":
    sys.exit(main())
