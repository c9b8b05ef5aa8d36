#!/usr/bin/python3
"""The game, --validate and the JSON Schemas on a table of broken content: for each broken copy
of the shipped content, whether the game refuses it (a headless start of the level concerned:
exit status 2), whether --validate refuses it, and whether the file's own schema refuses it
(Debian's python3-jsonschema). The three must agree, except where only the validator can see the
fault (a reference to an object that does not exist, a spawn point off the navigation mesh):
there the schema accepts and the game and the validator refuse.

usage: check_agreement.py LOOPTRAP CONTENT_DIR [--jobs N]
Prints the table (kind | loader | validate | schema) and exits 1 on any disagreement."""

import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

import jsonschema

# The start-up frames in which the game places the level and its modules bind their data.
START_FRAMES = 12


def find_typed(node, type_name):
    """The first JSON object whose "type" is type_name, depth first."""
    if isinstance(node, dict):
        if node.get("type") == type_name:
            return node
        for value in node.values():
            found = find_typed(value, type_name)
            if found is not None:
                return found
    elif isinstance(node, list):
        for value in node:
            found = find_typed(value, type_name)
            if found is not None:
                return found
    return None


def find_named(node, name):
    if isinstance(node, dict):
        if node.get("name") == name:
            return node
        for value in node.values():
            found = find_named(value, name)
            if found is not None:
                return found
    elif isinstance(node, list):
        for value in node:
            found = find_named(value, name)
            if found is not None:
                return found
    return None


def drop(type_name, field):
    def edit(doc):
        del find_typed(doc, type_name)[field]
    return edit


def set_field(type_name, field, value):
    def edit(doc):
        find_typed(doc, type_name)[field] = value
    return edit


def set_top(field, value):
    def edit(doc):
        doc[field] = value
    return edit


def move_spawn(position):
    def edit(doc):
        find_named(doc, "Enemies")["children"][0]["position"] = position
    return edit


def set_in_root(key, value):
    def edit(doc):
        doc["root"][key] = value
    return edit


def first_object(doc):
    return doc["objects"][0] if "objects" in doc else doc["root"]


def add_object_key(key, value):
    def edit(doc):
        first_object(doc)[key] = value
    return edit


def add_component(component):
    def edit(doc):
        first_object(doc).setdefault("components", []).append(component)
    return edit


LEVEL3 = "prefabs/levels/level3.json"
SETTINGS = "assets/settings/GameSettings.json"
SCREENS = "prefabs/ui/screens.json"
SOUND = "assets/audio/drop.json"

# (kind, file, edit, level the game starts, validator only). An edit of None truncates the file.
CASES = [
    # The faults of hand-broken copies that the schemas let through before.
    ("playerStart left out", LEVEL3, drop("LevelComponent", "playerStart"), 3, False),
    ("playerStart null", LEVEL3, set_field("LevelComponent", "playerStart", None), 3, False),
    ("enemyEc left out", SETTINGS, drop("GameSettings", "enemyEc"), 1, False),
    ("holeEc left out", SETTINGS, drop("GameSettings", "holeEc"), 1, False),
    ("SoundEffect frequency 90000", SOUND, set_top("frequency", 90000), 1, False),
    ("SoundEffect wave \"sinus\"", SOUND, set_top("wave", "sinus"), 1, False),
    ("2.0 for a whole number (taken as 2)", LEVEL3, set_field("LevelComponent", "level", 3.0), 3,
     False),
    ("1.5 for a whole number", LEVEL3, set_field("LevelComponent", "level", 1.5), 3, False),
    ("reference to a missing object", LEVEL3,
     set_field("LevelComponent", "enemiesParent", {"ref": "Enemiez"}), 3, True),
    # Faults the schemas saw before as well.
    ("unknown field", LEVEL3, set_field("LevelComponent", "levle", 3), 3, False),
    ("unknown object key", LEVEL3, set_in_root("nmae", "Level3"), 3, False),
    ("unknown component type", LEVEL3, add_component({"type": "BoxColider"}), 3, False),
    ("string for a number", SETTINGS, set_field("GameSettings", "playerMoveSpeed", "fast"), 1,
     False),
    ("vector of 2 numbers", LEVEL3, set_in_root("position", [0, 0]), 3, False),
    ("layer 40", LEVEL3, set_in_root("layer", 40), 3, False),
    ("component without a type", LEVEL3, add_component({"size": [1, 1, 1]}), 3, False),
    ("volume 3", SOUND, set_top("volume", 3), 1, False),
    ("17 notes", SOUND, set_top("notes", [0] * 17), 1, False),
    # Required references of the screens, once checked by hand.
    ("PauseMenu.resumeButton left out", SCREENS, drop("PauseMenu", "resumeButton"), 1, False),
    ("HintHand.hand left out", SCREENS, drop("HintHand", "hand"), 1, False),
    ("SpecialCutGauge.glow left out", "scenes/MainScene.json", drop("SpecialCutGauge", "glow"), 1,
     False),
    ("ResultCardIntro.dim left out", SCREENS, drop("ResultCardIntro", "dim"), 1, False),
    ("mesh naming no primitive", LEVEL3, set_field("MeshFilter", "mesh", "cubee"), 3, False),
    # What only the placed level shows.
    ("spawn point off the mesh, inside the walls", "prefabs/levels/level4.json",
     move_spawn([7.9, 0, 3]), 4, True),
    ("spawn point far outside the field", LEVEL3, move_spawn([400, 0, -400]), 3, True),
    # A damaged copy of each content kind: a file cut off in the middle.
    ("damaged scene", "scenes/MainScene.json", None, 1, False),
    ("damaged level prefab", LEVEL3, None, 3, False),
    ("damaged shared prefab", "prefabs/enemy.json", None, 1, False),
    ("damaged UI prefab", SCREENS, None, 1, False),
    ("damaged resource", "resources/CanvasFade.json", None, 1, False),
    ("damaged GameSettings", SETTINGS, None, 1, False),
    ("damaged PhysicsSettings", "assets/settings/PhysicsSettings.json", None, 1, False),
    ("damaged SoundEffect", SOUND, None, 1, False),
    ("damaged Material", "assets/materials/line.json", None, 1, False),
    ("damaged AnimationClip", "assets/animation/clips/run.json", None, 1, False),
    ("damaged AnimatorController", "assets/animation/character_controller.json", None, 1,
     False),
    ("damaged Rig", "assets/animation/humanoid_rig.json", None, 1, False),
]


def schema_refuses(content, rel):
    path = os.path.join(content, rel)
    try:
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
    except ValueError:
        return True
    schema_file = os.path.normpath(os.path.join(os.path.dirname(path), doc["$schema"]))
    with open(schema_file, encoding="utf-8") as f:
        schema = json.load(f)
    return any(True for _ in jsonschema.Draft202012Validator(schema).iter_errors(doc))


def refuses(command):
    """True for exit status 2 (bad content), False for 0; anything else is a failure."""
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                         stdin=subprocess.DEVNULL, check=False)
    if run.returncode not in (0, 2):
        return f"exit {run.returncode}: {run.stderr.strip()[:200]}"
    return run.returncode == 2


def run_case(looptrap, shipped, case):
    kind, rel, edit, level, validator_only = case
    with tempfile.TemporaryDirectory(prefix="looptrap-agree-") as temp:
        content = os.path.join(temp, "content")
        shutil.copytree(shipped, content)
        path = os.path.join(content, rel)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if edit is None:
            text = text[: len(text) // 2]
        else:
            doc = json.loads(text)
            edit(doc)
            text = json.dumps(doc, indent=1)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        data = os.path.join(temp, "data")
        game = refuses([looptrap, "--headless", "--frames", str(START_FRAMES), "--level",
                        str(level), "--content", content, "--data-dir", data])
        validate = refuses([looptrap, "--validate", "--content", content])
        schema = schema_refuses(content, rel)
    return kind, game, validate, schema, validator_only


def word(value):
    if value is True:
        return "refuses"
    if value is False:
        return "accepts"
    return value


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("looptrap")
    parser.add_argument("content")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        rows = list(pool.map(lambda c: run_case(args.looptrap, args.content, c), CASES))
    disagreements = 0
    print("| kind | loader | validate | schema | agree |")
    print("|---|---|---|---|---|")
    for kind, game, validate, schema, validator_only in rows:
        if validator_only:
            ok = game is True and validate is True and schema is False
            note = "yes (only the validator can see it)" if ok else "NO"
        else:
            ok = game in (True, False) and game == validate == schema
            note = "yes" if ok else "NO"
        disagreements += 0 if ok else 1
        print(f"| {kind} | {word(game)} | {word(validate)} | {word(schema)} | {note} |")
    print(f"{len(rows)} cases, {disagreements} disagreements")
    return 1 if disagreements else 0


if __name__ == "__main__":
    sys.exit(main())
