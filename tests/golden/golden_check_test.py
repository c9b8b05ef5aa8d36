#!/usr/bin/python3
"""The golden check fails on a changed run and names the first event line that differs.

  golden_check_test.py LOOPTRAP
"""

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
GAME = None


def golden(*args):
    return subprocess.run(["/usr/bin/python3", str(ROOT / "scripts" / "golden"), "--game", GAME] + list(args),
                          capture_output=True, text=True)


class GoldenCheck(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="looptrap-golden-test-"))
        shutil.copytree(ROOT / "tests" / "golden", self.dir / "golden")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_a_steered_differently_run_names_its_first_differing_line(self):
        recording = self.dir / "golden" / "level1.input"
        lines = recording.read_text().splitlines(keepends=True)
        # The finger lifts half a second after it first pressed: the level is not played out.
        down = next(i for i, line in enumerate(lines) if " down " in line)
        frame, _, x, y = lines[down + 30].split()
        recording.write_text("".join(lines[:down + 30]) + f"{frame} up {x} {y}\n")
        done = golden("--levels", "1-2", "--golden", str(self.dir / "golden"))
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("level 1: the event stream of level1.input has SHA-256", done.stderr)
        self.assertRegex(done.stderr, r"first difference at line \d+:\n    expected: \{.*\}\n    actual:   ")
        self.assertNotIn("level 2", done.stderr)

    def test_a_missing_recording_asks_for_an_update(self):
        (self.dir / "golden" / "level2.input").unlink()
        done = golden("--levels", "1-2", "--golden", str(self.dir / "golden"))
        self.assertEqual(done.returncode, 1)
        self.assertIn("level 2: no golden run (level2.input); run scripts/golden --update", done.stderr)


if __name__ == "__main__":
    GAME = sys.argv.pop(1)
    unittest.main()
