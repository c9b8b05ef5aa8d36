#!/usr/bin/python3
"""Takes out each reference of the shipped content in turn (one per type and field) and checks
that the game and --validate give the same answer: the bot playing the level concerned
(level N for prefabs/levels/levelN.json, else level 1) and `--validate --level N` must both
refuse the copy (exit status 2) or both accept it (0); the game crashing is a difference too.

usage: check_references.py LOOPTRAP CONTENT_DIR [--jobs N]
Prints one line per reference (type.field | file | game | validate) and exits 1 when the two
differ or either fails otherwise."""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The bot plays the level to its end (30 s at most): a reference the game needs only once play
# has begun (a hole's mesh, the clear screen's button) is followed then.
PLAY_FRAMES = 1800
REFERENCE_KEYS = {"ref", "prefab", "asset", "component"}


def is_reference(value):
    """{"ref": ...}, {"prefab": ..., "component": ...}, {"asset": ...}, or a list of them."""
    if isinstance(value, dict):
        return set(value) <= REFERENCE_KEYS and bool({"ref", "prefab", "asset"} & set(value))
    if isinstance(value, list):
        return bool(value) and all(isinstance(v, dict) and is_reference(v) for v in value)
    return False


def references(node, found, path):
    """(type, field, path of the typed entry) of every reference field of a typed entry."""
    if isinstance(node, dict):
        type_name = node.get("type")
        for key, value in node.items():
            if isinstance(type_name, str) and key != "type" and is_reference(value):
                found.append((type_name, key, path))
            else:
                references(value, found, path + [key])
    elif isinstance(node, list):
        for i, value in enumerate(node):
            references(value, found, path + [i])


def cases(content):
    seen = set()
    out = []
    for folder in ("scenes", "prefabs", "resources", "assets"):
        for dirpath, _, names in sorted(os.walk(os.path.join(content, folder))):
            for name in sorted(names):
                if not name.endswith(".json"):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, name), content)
                with open(os.path.join(content, rel), encoding="utf-8") as f:
                    doc = json.load(f)
                found = []
                references(doc, found, [])
                for type_name, field, path in found:
                    if (type_name, field) not in seen:
                        seen.add((type_name, field))
                        out.append((type_name, field, rel, path))
    return out


def status(command):
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                         stdin=subprocess.DEVNULL, check=False)
    return run.returncode, run.stderr.strip().splitlines()[-1:] or [""]


def run_case(looptrap, shipped, case):
    type_name, field, rel, path = case
    match = re.fullmatch(r"prefabs/levels/level(\d+)\.json", rel)
    level = match.group(1) if match else "1"
    with tempfile.TemporaryDirectory(prefix="looptrap-refs-") as temp:
        content = os.path.join(temp, "content")
        shutil.copytree(shipped, content)
        full = os.path.join(content, rel)
        with open(full, encoding="utf-8") as f:
            doc = json.load(f)
        node = doc
        for step in path:
            node = node[step]
        del node[field]
        with open(full, "w", encoding="utf-8") as f:
            json.dump(doc, f, indent=1)
        data = os.path.join(temp, "data")
        game = status([looptrap, "--headless", "--autoplay", "--frames", str(PLAY_FRAMES),
                       "--level", level, "--content", content, "--data-dir", data])
        validate = status([looptrap, "--validate", "--level", level, "--content", content])
    return type_name, field, rel, game, validate


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("looptrap")
    parser.add_argument("content")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    todo = cases(args.content)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        rows = list(pool.map(lambda c: run_case(args.looptrap, args.content, c), todo))
    bad = 0
    for type_name, field, rel, game, validate in rows:
        ok = game[0] == validate[0] and game[0] in (0, 2)
        bad += 0 if ok else 1
        line = f"{type_name}.{field} | {rel} | game {game[0]} | validate {validate[0]}"
        print(line if ok else f"{line} | DIFFER: {game[1][0]}")
    print(f"{len(rows)} references taken out, {bad} where the game and --validate differ")
    return 1 if bad or not rows else 0


if __name__ == "__main__":
    sys.exit(main())
