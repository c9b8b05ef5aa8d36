#!/usr/bin/python3
"""Stands in for the game under scripts/soak: takes the same options, writes an event stream
with one level_finish a level and the autoplay summary, at 20 levels a second, and the bytes it
keeps to the file the heap probe would write. SOAK_STANDIN chooses how it behaves:
  flat   keeps its memory
  grows  keeps 256 KiB more a level
  error  logs an error line in the middle of the run
  short  stops one level short of the levels asked for
  dies   plays every level, then exits with status 1
  quick  plays every level at once, too fast to sample"""

import json
import os
import sys
import time

LEVEL_SECONDS = 0.05


def main():
    args = sys.argv[1:]
    levels = int(args[args.index("--levels-played") + 1])
    events = args[args.index("--events") + 1]
    mode = os.environ.get("SOAK_STANDIN", "flat")
    kept = []
    played = levels - 1 if mode == "short" else levels
    base = 10 << 20  # what a game holds anyway
    with open(events, "w") as stream, open(os.environ["LOOPTRAP_HEAP_PROBE"], "w") as heap:
        def write(event):
            stream.write(json.dumps(event) + "\n")
            stream.flush()

        write({"frame": 0, "type": "log", "level": "info", "text": "stand-in"})
        for level in range(1, played + 1):
            if mode != "quick":
                time.sleep(LEVEL_SECONDS)
            if mode == "grows":
                kept.append(b"\x01" * (256 << 10))  # written, so resident
            heap.write("%d\n" % (base + sum(len(block) for block in kept)))
            heap.flush()
            if mode == "error" and level == levels // 2:
                write({"frame": level, "type": "log", "level": "error", "text": "stand-in error"})
            write({"frame": level, "type": "analytics", "event": "level_finish",
                   "completed": True, "score": 1.0, "level": str(level)})
    print("autoplay: %d levels played: %d cleared, 0 failed, 0 timeouts; 0 loops, 0 drops, "
          "%.2f s" % (played, played, played * 20.0))
    return 1 if mode == "dies" else 0


if __name__ == "__main__":
    sys.exit(main())
