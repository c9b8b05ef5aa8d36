#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets (corpus/<target>/) and the dictionary of content
keys (content.dict) from the shipped content and a few hand-made inputs. Run it again after the
content changes; the fuzzers' own finds go to build/fuzz/corpus/, not here, except inputs that
broke a target once, which are kept as corpus/<target>/found_* and replayed by the tests."""

import json
import os
import struct

FUZZ = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(os.path.dirname(FUZZ), "content")


def shipped(folder=""):
    root = os.path.join(CONTENT, folder)
    for base, _, names in sorted(os.walk(root)):
        for name in sorted(names):
            if name.endswith(".json"):
                full = os.path.join(base, name)
                yield os.path.relpath(full, CONTENT), open(full, "rb").read()


def write(target, name, data):
    folder = os.path.join(FUZZ, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def seed_name(path):
    return path.replace("/", "_").replace(".json", "")


def main():
    # Inputs that once broke a target are kept as found_*; everything else is written afresh.
    for base, _, names in os.walk(os.path.join(FUZZ, "corpus")):
        for name in names:
            if not name.startswith("found_"):
                os.remove(os.path.join(base, name))

    for name, data in {
        "level1": '{"SaveKey": "{\\"level\\":1}"}',
        "highest": '{"SaveKey": "{\\"level\\":2147483647}"}',
        "lowest": '{"SaveKey": "{\\"level\\":-2147483648}"}',
        "past_int32": '{"SaveKey": "{\\"level\\":99999999999}"}',
        "not_a_record": '{"SaveKey": "{level: 3", "other": "kept"}',
        "number_value": '{"SaveKey": 3}',
        "deep": "[" * 300 + "]" * 300,
        "escapes": '{"SaveKey": "{\\"level\\":\\u0032}", "k\\u00e9": "\\ud83d\\ude00"}',
        "half": '{"SaveKey": "{\\"lev',
    }.items():
        write("fuzz_save", name, data)

    write("fuzz_input_script", "demo", open(os.path.join(CONTENT, "demo", "level1.input"), "rb").read())
    for name, data in {
        "swipe": "# a short drag\n1 down 375 300\n5 move 400 340\n9 move 420 400\n12 up 420 400\n",
        "last_frame": "216000 down 1 1\n",
        "far_frame": "1 down 5 5\n2000000000 up 5 5\n",
        "bad": "1 down 5 5\n1 up 5 5\nx move 1e39 nan\n",
    }.items():
        write("fuzz_input_script", name, data)

    for name, args in {
        "headless": ["--headless", "--frames", "600", "--seed", "7", "--events", "-"],
        "window": ["--screenshot", "shot.png", "--frames=3", "--mouse"],
        "input": ["--headless", "--input", "demo.input", "--content", "c", "--data-dir", "d"],
        "bad": ["--frames", "-1", "--touch", "--mouse", "--bogus"],
        "help": ["--help", "--frames"],
    }.items():
        write("fuzz_command_line", name, "\0".join(args))

    def trail(points):
        return b"".join(struct.pack("<fff", *p) for p in points)

    square = [(0, 0, 0), (4, 0, 0), (4, 0, 4), (0, 0, 4), (2, 0, -1)]
    write("fuzz_trail_geometry", "square", trail(square))
    write("fuzz_trail_geometry", "huge", trail([(3e38 * (i % 2), 0, 3e38 * (i // 2 % 2)) for i in range(6)]))
    write("fuzz_trail_geometry", "tiny", trail([(1e-38 * x, 0, 1e-38 * z) for x, _, z in square]))
    write("fuzz_trail_geometry", "figure_eight",
          trail([(0, 0, 0), (2, 0, 2), (4, 0, 0), (4, 0, 2), (2, 0, 0), (0, 0, 2), (1, 0, -1)]))
    # Crossings whose ends lie some 2e-5 from the other line, and one at a grazing 0.0008 degrees.
    write("fuzz_trail_geometry", "close_crossings",
          trail([(-8.83622932, 0.1, -9.74909306), (-9.02299118, 0.1, -9.63939667),
                 (-8.95084381, 0.1, -9.68179798), (-8.99127674, 0.1, -9.46955776),
                 (10.258667, 0.1, 8.59284306), (10.1048012, 0.1, 8.31763077),
                 (10.4243507, 0.1, 8.41366482), (10.176424, 0.1, 8.44579887)]))
    write("fuzz_trail_geometry", "grazing",
          trail([(0.55, 0.1, -1.3), (0.85, 0.1, -1.3), (0.7, 0.1, -0.5),
                 (0.85, 0.1, -1.300002), (0.55, 0.1, -1.299998)]))
    # Finite points whose loop has an edge from z = FLT_MAX to z = -FLT_MAX.
    write("fuzz_trail_geometry", "far_edge",
          trail([(0, 0, 0), (2, 0, 0), (3, 0, 3.4028235e38), (3, 0, -3.4028235e38), (1, 0, 1),
                 (1, 0, -1)]))

    kinds = {"scenes": b"\0", "prefabs": b"\1", "assets": b"\2"}
    for path, data in shipped():
        kind = kinds.get(path.split("/")[0])
        if kind is not None:
            write("fuzz_content_file", seed_name(path), kind + data)

    # The whole tree: one seed per kind of file, and the faults found by hand, which must stay
    # content errors.
    tree_seeds = ["scenes/MainScene.json", "assets/settings/GameSettings.json",
                  "prefabs/levels/level1.json", "prefabs/enemy.json", "prefabs/player.json",
                  "assets/materials/ground.json", "assets/animation/character_controller.json",
                  "assets/animation/humanoid_rig.json", "assets/animation/clips/run.json"]
    files = dict(shipped())
    for path in tree_seeds:
        write("fuzz_content_tree", seed_name(path), path.encode() + b"\n" + files[path])
    scene = json.loads(files["scenes/MainScene.json"])
    game_main = next(o for o in scene["objects"] if o.get("name") == "GameMain")
    game_main["components"] = []
    write("fuzz_content_tree", "fault_no_game_main",
          "scenes/MainScene.json\n" + json.dumps(scene))
    settings = json.loads(files["assets/settings/GameSettings.json"])
    del settings["holeEc"]
    write("fuzz_content_tree", "fault_no_hole_template",
          "assets/settings/GameSettings.json\n" + json.dumps(settings))

    keys = set()

    def collect(value):
        if isinstance(value, dict):
            for k, v in value.items():
                keys.add(k)
                if k == "type" and isinstance(v, str):
                    keys.add(v)
                collect(v)
        elif isinstance(value, list):
            for v in value:
                collect(v)

    for _, data in shipped():
        collect(json.loads(data))
    with open(os.path.join(FUZZ, "content.dict"), "w") as f:
        f.write("# Keys and type names of the shipped content (fuzz/make_corpus.py writes it).\n")
        for key in sorted(keys):
            f.write('"\\"%s\\""\n' % key.replace("\\", "\\\\").replace('"', '\\"'))
        for token in ["{", "}", "[", "]", ":", ",", "null", "true", "false", "-1", "1e309",
                      '"ref"', '"prefab"', '"asset"', '"instance"', '"component"']:
            f.write('"%s"\n' % token.replace("\\", "\\\\").replace('"', '\\"'))


if __name__ == "__main__":
    main()
