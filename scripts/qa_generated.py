#!/usr/bin/python3
"""Level QA of generated levels: scripts/qa --generated BANDS --count K [options]

  --generated BANDS   bands to measure: "3", "1-5" or "1,3,5"
  --count K           generated levels per band (default 20)
  --seeds N           bot attempts per level for the clear rate (default 20), with seeds 1001 on,
                      apart from the seeds 1-12 the proof plays
  --workers W         worker threads of each proof (default 2)
  --time-workers LIST prove each level again with each of these worker counts, for the time only
                      (e.g. "1,15"); the proven level must come out the same
  --jobs J            measuring runs at once (default 3)
  --out DIR           where report.json, report.html and the levels go (default build/qa-generated)

Each level is made with `looptrap --generate-level B --seed I --level L --prove --tweak T` (I =
1..K; L = 1000 * B + I, a number past every authored one; T the tweak of the band's level before,
as the game carries it), which tries candidates until the bot proves one, and then played by `looptrap --headless --autoplay --persona casual` (the persona
the proof plays as) from a save that holds its generator
record. The generated levels are also run through `--validate` in a copy of the content.
`LOOPTRAP=path` runs another build of the game.
"""

import argparse
import concurrent.futures
import html
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PROVEN = re.compile(r"level (\d+) band (\d+): (?:seed (\d+) tweak (-?\d+) proven|nothing proven) "
                    r"after (\d+) tr(?:y|ies) \(last proof (\d+)/(\d+) clears.*?\); ([\d.]+) s in all")
# The player the proof plays as (app/endless/bot_prover.h, kProvingPersona): the clear rate is
# measured on the same one, or it could not be held against the band's target.
PERSONA = "casual"
SUMMARY = re.compile(r"(\d+) cleared, (\d+) failed, (\d+) timeouts")
TARGETS = {1: 40, 2: 38, 3: 36, 4: 33, 5: 30}  # casual, as in game/generator/band_curve.cpp
TOLERANCE = 10


def fail(message):
    print(f"qa: {message}", file=sys.stderr)
    sys.exit(2)


def parse_bands(text):
    bands = set()
    for part in text.split(","):
        match = re.fullmatch(r"(\d)(?:-(\d))?", part.strip())
        if not match:
            fail(f"--generated: expected bands such as 3, 1-5 or 1,3,5, got '{text}'")
        low, high = int(match.group(1)), int(match.group(2) or match.group(1))
        if not 1 <= low <= high <= 5:
            fail(f"--generated: bands run from 1 to 5, got '{text}'")
        bands.update(range(low, high + 1))
    return sorted(bands)


def prove(game, content, band, index, workers, out, tweak):
    level = 1000 * band + index
    command = [str(game), "--generate-level", str(band), "--seed", str(index), "--level",
               str(level), "--prove", "--workers", str(workers), "--tweak", str(tweak),
               "--content", str(content), "--out", str(out)]
    began = time.monotonic()
    done = subprocess.run(command, capture_output=True, text=True)
    wall = time.monotonic() - began
    match = PROVEN.search(done.stdout)
    if not match:
        return {"band": band, "index": index, "level": level, "error": (done.stderr or done.stdout).strip()}
    return {"band": band, "index": index, "level": level,
            "seed": int(match.group(3)) if match.group(3) else None,
            "tweak": int(match.group(4)) if match.group(4) else None,
            "tries": int(match.group(5)), "proof_clears": int(match.group(6)),
            "proof_attempts": int(match.group(7)), "seconds": float(match.group(8)), "wall_s": wall}


def play(game, content, entry, seed, scratch):
    data = Path(scratch) / f"data-{entry['level']}-{seed}"
    data.mkdir(parents=True, exist_ok=True)
    record = {"level": entry["level"], "band": entry["band"], "seed": entry["seed"],
              "tweak": entry["tweak"]}
    prefs = {"SaveKey": json.dumps({"level": entry["level"]}, separators=(",", ":")),
             "GeneratedLevelKey": json.dumps(record, separators=(",", ":"))}
    (data / "prefs.json").write_text(json.dumps(prefs))
    done = subprocess.run([str(game), "--headless", "--autoplay", "--persona", PERSONA,
                           "--no-feedback", "--seed", str(seed), "--content", str(content),
                           "--data-dir", str(data)],
                          capture_output=True, text=True)
    match = SUMMARY.search(done.stdout)
    if done.returncode != 0 or not match:
        return "error"
    return "cleared" if match.group(1) == "1" else "caught" if match.group(2) == "1" else "timeout"


def validate(game, content, levels, scratch):
    copy = Path(scratch) / "content"
    shutil.copytree(content, copy)
    scene_file = copy / "scenes" / "MainScene.json"
    scene = json.loads(scene_file.read_text())
    main = next(c for o in scene["objects"] for c in o.get("components", [])
                if c.get("type") == "GameMain")
    for entry in levels:
        shutil.copy(entry["file"], copy / "prefabs" / "levels" / f"level{entry['level']}.json")
        main["levels"].append({"prefab": f"levels/level{entry['level']}",
                               "component": "EntityComponent"})
    scene_file.write_text(json.dumps(scene, indent=1))
    done = subprocess.run([str(game), "--validate", "--content", str(copy)], capture_output=True,
                          text=True)
    return done.returncode, done.stdout.strip().splitlines()


def layout(file):
    """The spawn points, obstacles and walls of a level file, for comparing layouts."""
    root = json.loads(Path(file).read_text())["root"]
    children = {c["name"]: c for c in root["children"]}
    walls = children["Ground"]["children"][1]["children"]

    def at(o):
        return (o["position"][0], o["position"][2])
    return {"spawns": [at(s) for s in children["Enemies"]["children"]],
            "obstacles": [at(o) for o in children["Obstacles"]["children"]],
            "walls": [at(w) + tuple(w["components"][0]["size"]) for w in walls],
            "start": at(children["PlayerStart"])}


def overlap(a, b):
    """Share of the objects of two layouts (spawns and obstacles, relative to the start) that
    have a counterpart within half a unit in the other: 1.0 is a copy."""
    def points(l):
        return [(x - l["start"][0], z - l["start"][1]) for x, z in l["spawns"] + l["obstacles"]]
    pa, pb = points(a), points(b)
    if not pa or not pb:
        return 0.0
    matched = sum(1 for p in pa if any(abs(p[0] - q[0]) <= 0.5 and abs(p[1] - q[1]) <= 0.5 for q in pb))
    same_walls = sorted(a["walls"]) == sorted(b["walls"])
    return round(matched / max(len(pa), len(pb)) * (1.0 if same_walls else 0.9), 3)


def median(values):
    return round(statistics.median(values), 2) if values else None


def write_html(path, report):
    rows = []
    for band in report["bands"]:
        rows.append("<tr>" + "".join(f"<td>{html.escape(str(v))}</td>" for v in (
            band["band"], band["target"], band["levels"], band["proven"],
            f"{band['first_try_share']:.0%}", band["median_proof_s"], band["median_clear_rate"],
            f"{band['within_tolerance_share']:.0%}")) + "</tr>")
    bars = []
    width, height, left = 760, 240, 40
    levels = report["levels"]
    step = (width - left - 10) / max(1, len(levels))
    for i, entry in enumerate(levels):
        rate = entry.get("clear_rate")
        if rate is None:
            continue
        x = left + i * step
        h = (height - 40) * rate
        ok = entry["within_tolerance"]
        bars.append(f'<rect x="{x:.1f}" y="{height - 20 - h:.1f}" width="{step * 0.8:.1f}" '
                    f'height="{h:.1f}" fill="{"#4a8" if ok else "#c54"}"/>')
        target = entry["target"] / 100
        bars.append(f'<line x1="{x:.1f}" x2="{x + step * 0.8:.1f}" y1="{height - 20 - (height - 40) * target:.1f}" '
                    f'y2="{height - 20 - (height - 40) * target:.1f}" stroke="#222"/>')
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">'
           f'<text x="{width / 2}" y="14" text-anchor="middle">clear rate per generated level '
           f'(line: the band\'s target; red: outside ±{TOLERANCE})</text>' + "".join(bars) + "</svg>")
    path.write_text(
        "<!doctype html><meta charset=utf-8><title>Generated levels</title>"
        "<style>body{font-family:sans-serif}td,th{padding:2px 8px;text-align:right}</style>"
        "<h1>Generated levels</h1><table><tr><th>band</th><th>target %</th><th>levels</th>"
        "<th>proven</th><th>first try</th><th>median proof s</th><th>median clear rate</th>"
        "<th>within ±10</th></tr>" + "".join(rows) + "</table>" + svg)


def main(argv):
    parser = argparse.ArgumentParser(prog="scripts/qa --generated", add_help=True)
    parser.add_argument("--generated", required=True)
    parser.add_argument("--count", type=int, default=20)
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--time-workers", default="")
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--out", default=str(ROOT / "build" / "qa-generated"))
    args = parser.parse_args(argv)
    bands = parse_bands(args.generated)
    if args.count < 1 or args.seeds < 1 or args.workers < 1 or args.jobs < 1:
        fail("--count, --seeds, --workers and --jobs take 1 or more")
    timing = [int(w) for w in args.time_workers.split(",") if w.strip()]
    game = Path(os.environ.get("LOOPTRAP", ROOT / "build" / "release" / "app" / "looptrap"))
    if not game.exists():
        fail(f"no game at {game}; build it with scripts/build release")
    content = ROOT / "content"
    out = Path(args.out)
    (out / "levels").mkdir(parents=True, exist_ok=True)
    began = time.monotonic()

    levels = []
    for band in bands:
        # As in the game: each level's first candidate takes the tweak the band's last one needed.
        tweak = 0
        for index in range(1, args.count + 1):
            file = out / "levels" / f"band{band}-{index}.json"
            entry = prove(game, content, band, index, args.workers, file, tweak)
            entry["first_tweak"] = tweak
            if entry.get("tweak") is not None:
                tweak = entry["tweak"]
            entry["file"] = str(file)
            entry["target"] = TARGETS[band]
            for workers in timing:
                again = prove(game, content, band, index, workers, out / "levels" / "timing.json",
                              entry["first_tweak"])
                entry[f"seconds_{workers}_workers"] = again.get("seconds")
                if (again.get("seed"), again.get("tweak")) != (entry.get("seed"), entry.get("tweak")):
                    entry["differs_with_workers"] = workers
            levels.append(entry)
            shown = (f"seed {entry['seed']} tweak {entry['tweak']}, {entry['tries']} tr"
                     f"{'y' if entry['tries'] == 1 else 'ies'}, {entry['seconds']:.2f} s"
                     if entry.get("seed") is not None else entry.get("error", "nothing proven"))
            print(f"qa: band {band} level {index}/{args.count}: {shown}", flush=True)

    proven = [e for e in levels if e.get("seed") is not None]
    with tempfile.TemporaryDirectory(prefix="looptrap-qa-generated-") as scratch:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            futures = {(e["level"], s): pool.submit(play, game, content, e, s, scratch)
                       for e in proven for s in range(1001, 1001 + args.seeds)}
            for entry in proven:
                outcomes = [futures[(entry["level"], s)].result()
                            for s in range(1001, 1001 + args.seeds)]
                entry["outcomes"] = {k: outcomes.count(k) for k in ("cleared", "caught", "timeout", "error")}
                entry["clear_rate"] = round(outcomes.count("cleared") / len(outcomes), 3)
                entry["within_tolerance"] = abs(entry["clear_rate"] * 100 - entry["target"]) <= TOLERANCE
        status, problems = validate(game, content, proven, scratch)

    # The closest two layouts: no level may be a copy of another.
    layouts = [(e["level"], layout(e["file"])) for e in proven]
    closest = max(((overlap(a, b), la, lb) for i, (la, a) in enumerate(layouts)
                   for lb, b in layouts[i + 1:]), default=(0.0, None, None))

    summary = []
    for band in bands:
        mine = [e for e in levels if e["band"] == band]
        ok = [e for e in mine if e.get("seed") is not None]
        row = {"band": band, "target": TARGETS[band], "levels": len(mine), "proven": len(ok),
               "first_try_share": sum(1 for e in ok if e["tries"] == 1) / len(mine),
               "median_tries": median([e["tries"] for e in ok]),
               "median_proof_s": median([e["seconds"] for e in ok]),
               "median_clear_rate": median([e["clear_rate"] for e in ok]),
               "within_tolerance_share": sum(1 for e in ok if e["within_tolerance"]) / len(mine)}
        for workers in timing:
            row[f"median_proof_s_{workers}_workers"] = median(
                [e[f"seconds_{workers}_workers"] for e in ok if e.get(f"seconds_{workers}_workers")])
        summary.append(row)
    report = {"persona": PERSONA, "workers": args.workers, "seeds": args.seeds, "bands": summary, "levels": levels,
              "validate": {"status": status, "lines": problems},
              "closest_pair": {"overlap": closest[0], "levels": [closest[1], closest[2]]}}
    (out / "report.json").write_text(json.dumps(report, indent=1))
    write_html(out / "report.html", report)

    print("band target levels proven first-try median-tries median-proof-s median-clear within±10"
          + "".join(f" proof-s@{w}" for w in timing))
    for row in summary:
        print(f"{row['band']:>4} {row['target']:>6} {row['levels']:>6} {row['proven']:>6} "
              f"{row['first_try_share']:>9.0%} {row['median_tries']!s:>12} {row['median_proof_s']!s:>14} "
              f"{row['median_clear_rate']!s:>12} {row['within_tolerance_share']:>9.0%}"
              + "".join(f" {row.get(f'median_proof_s_{w}_workers')!s:>10}" for w in timing))
    within = sum(1 for e in proven if e["within_tolerance"])
    print(f"qa: {within}/{len(levels)} levels within ±{TOLERANCE} of their band's target; "
          f"--validate: {'ok' if status == 0 else 'problems'} ({problems[-1] if problems else ''}); "
          f"closest two layouts share {closest[0]:.0%} of their objects (levels {closest[1]}, {closest[2]}); "
          f"wrote {out / 'report.json'} and {out / 'report.html'} ({time.monotonic() - began:.0f} s)")
    return 0 if status == 0 and len(proven) == len(levels) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
