"""Process tests of the levels past the authored ones: endless_test.py GAME TEST."""

import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
CONTENT = HERE.parent.parent / "content"

GOLDEN_KEY = {"level": 31, "band": 1, "seed": 359158966, "tweak": 1}


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def generate(game, band, seed, out, level=40):
    done = subprocess.run([game, "--generate-level", str(band), "--seed", str(seed), "--level",
                           str(level), "--out", str(out)], capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"--generate-level {band} --seed {seed}: exit {done.returncode}: {done.stderr}")
    return Path(out).read_bytes()


def prefs(folder, **keys):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "prefs.json").write_text(json.dumps(keys))


def generated_files_match_their_stored_hashes(game, scratch):
    stored = json.loads((HERE / "generated.sha256.json").read_text())
    for key, expected in stored.items():
        band, seed = (int(part) for part in key.split("/"))
        text = generate(game, band, seed, scratch / f"{band}-{seed}.json")
        actual = hashlib.sha256(text).hexdigest()
        if actual != expected:
            fail(f"band {band} seed {seed}: the generated file has SHA-256 {actual}, expected "
                 f"{expected} (the same seed must give the same file on every build)")


def generated_levels_pass_validate(game, scratch):
    content = scratch / "content"
    shutil.copytree(CONTENT, content)
    scene_file = content / "scenes" / "MainScene.json"
    scene = json.loads(scene_file.read_text())
    main = next(c for o in scene["objects"] for c in o.get("components", [])
                if c.get("type") == "GameMain")
    level = 100
    for band in range(1, 6):
        for seed in (1, 2, 3, 4):
            level += 1
            generate(game, band, seed, content / "prefabs" / "levels" / f"level{level}.json", level)
            main["levels"].append({"prefab": f"levels/level{level}", "component": "EntityComponent"})
    scene_file.write_text(json.dumps(scene, indent=1))
    done = subprocess.run([game, "--validate", "--content", str(content)], capture_output=True,
                          text=True)
    if done.returncode != 0:
        fail(f"--validate with 20 generated levels: exit {done.returncode}:\n{done.stdout}{done.stderr}")


def generated_level_replays_to_its_stored_stream(game, scratch):
    data = scratch / "data"
    prefs(data, GeneratedLevelKey=json.dumps(GOLDEN_KEY, separators=(",", ":")))
    events = scratch / "events.jsonl"
    done = subprocess.run([game, "--headless", "--input", str(HERE / "level31.input"),
                           "--data-dir", str(data), "--events", str(events)],
                          capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"replay: exit {done.returncode}: {done.stderr}")
    actual = hashlib.sha256(events.read_bytes()).hexdigest()
    expected = (HERE / "level31.sha256").read_text().split()[0]
    if actual != expected:
        lines = events.read_text().splitlines()
        wanted = (HERE / "level31.events.jsonl").read_text().splitlines()
        first = next((i for i, (a, b) in enumerate(zip(wanted, lines)) if a != b),
                     min(len(wanted), len(lines)))
        fail(f"generated level 31: the event stream has SHA-256 {actual}, expected {expected}; "
             f"first difference at line {first + 1}:\n  expected: "
             f"{wanted[first] if first < len(wanted) else '(end)'}\n  actual:   "
             f"{lines[first] if first < len(lines) else '(end)'}")
    if '"template":31' not in events.read_text():
        fail("the replay did not place the generated level 31")
    written = [json.loads(line) for line in events.read_text().splitlines()
               if '"key":"GeneratedLevelKey"' in line]
    if not written or json.loads(written[0]["value"]) != GOLDEN_KEY:
        fail(f"the level placed must be the one its record names, {GOLDEN_KEY}: {written}")


def damaged_seed_is_kept_aside_and_replaced(game, scratch):
    data = scratch / "data"
    prefs(data, SaveKey='{"level":31}', GeneratedLevelKey='{"level":31,"band":9,"seed":"x","tweak":0}')
    events = scratch / "events.jsonl"
    done = subprocess.run([game, "--headless", "--prove-levels", "--frames", "12", "--data-dir", str(data),
                           "--events", str(events)], capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"a damaged seed must not stop the run: exit {done.returncode}: {done.stderr}")
    lines = [json.loads(line) for line in events.read_text().splitlines()]
    errors = [e for e in lines if e["type"] == "log" and e["level"] == "error"]
    if len(errors) != 1 or "GeneratedLevelKey" not in errors[0]["text"]:
        fail(f"expected one error line naming GeneratedLevelKey, got {errors}")
    kept = list(data.glob("prefs.json.bad*"))
    if not kept or '"x"' not in json.loads(kept[0].read_text()).get("GeneratedLevelKey", ""):
        fail(f"the damaged save was not kept aside: {sorted(p.name for p in data.iterdir())}")
    written = [e for e in lines if e["type"] == "prefs" and e["key"] == "GeneratedLevelKey"]
    if not written or json.loads(written[-1]["value"])["level"] != 31:
        fail(f"no fresh generated level was written for level 31: {written}")
    placed = [e for e in lines if e["type"] == "level"]
    if not placed or placed[0]["template"] != 31:
        fail(f"level 31 was not the generated level: {placed}")


def switched_off_plays_a_random_authored_template(game, scratch):
    content = scratch / "content"
    shutil.copytree(CONTENT, content)
    settings_file = content / "assets" / "settings" / "GameSettings.json"
    settings = json.loads(settings_file.read_text())
    settings["endlessLevels"] = False
    settings_file.write_text(json.dumps(settings))
    data = scratch / "data"
    prefs(data, GeneratedLevelKey=json.dumps(GOLDEN_KEY, separators=(",", ":")))
    events = scratch / "events.jsonl"
    done = subprocess.run([game, "--headless", "--prove-levels", "--level", "31", "--frames", "6",
                           "--content", str(content), "--data-dir", str(data), "--events",
                           str(events)], capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"exit {done.returncode}: {done.stderr}")
    lines = [json.loads(line) for line in events.read_text().splitlines()]
    placed = [e for e in lines if e["type"] == "level"]
    if not placed or not 1 <= placed[0]["template"] <= 30:
        fail(f"with endlessLevels false, level 31 must be an authored template: {placed}")
    if any(e["type"] == "prefs" and e["key"] == "GeneratedLevelKey" for e in lines):
        fail("with endlessLevels false, no generated level may be written")


def main():
    game, name = sys.argv[1], sys.argv[2]
    tests = {
        "GeneratedFilesMatchTheirStoredHashes": generated_files_match_their_stored_hashes,
        "GeneratedLevelsPassValidate": generated_levels_pass_validate,
        "GeneratedLevelReplaysToItsStoredStream": generated_level_replays_to_its_stored_stream,
        "DamagedSeedIsKeptAsideAndReplaced": damaged_seed_is_kept_aside_and_replaced,
        "SwitchedOffPlaysARandomAuthoredTemplate": switched_off_plays_a_random_authored_template,
    }
    with tempfile.TemporaryDirectory(prefix="looptrap-endless-") as scratch:
        tests[name](game, Path(scratch))
    print(f"ok: {name}")


if __name__ == "__main__":
    main()
