#!/usr/bin/python3
"""Runs scripts/soak on the stand-in game in one of its modes and checks the verdict:
    soak_check_test.py SOAK STANDIN MODE
A flat run must pass; every other mode must fail with its own message."""

import os
import subprocess
import sys

EXPECTED = {
    "flat": (0, None),
    "grows": (1, "memory grows: live heap"),
    "error": (1, "1 error lines, the first: stand-in error"),
    "short": (1, "no summary of 40 levels"),
    "dies": (1, "status 1"),
    "quick": (1, "too few live heap samples"),
}


def main():
    soak, standin, mode = sys.argv[1:4]
    status, message = EXPECTED[mode]
    env = dict(os.environ, SOAK_STANDIN=mode)
    run = subprocess.run([sys.executable, soak, "40", "--game", standin, "--heap-probe", "none"],
                         env=env, capture_output=True, text=True, timeout=120)
    print(run.stdout + run.stderr)
    problems = []
    if run.returncode != status:
        problems.append("status %d, expected %d" % (run.returncode, status))
    if message is not None and message not in run.stderr:
        problems.append("no %r in its messages" % message)
    if message is None and run.stderr.strip():
        problems.append("a passing run reported problems")
    if mode != "quick" and "fitted growth" not in run.stdout:
        problems.append("no fitted growth in its report")
    for problem in problems:
        print("SoakCheck.%s: %s" % (mode, problem), file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
