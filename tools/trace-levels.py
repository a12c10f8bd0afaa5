#!/usr/bin/env python3
"""Plays every level and track template in the simulator and keeps the traces, to show that a change
which should not change play leaves every trace byte-identical.

    tools/trace-levels.py record DIR     write DIR/<run>.jsonl for every run
    tools/trace-levels.py compare DIR    play again and compare with DIR (exit 1 on any difference)

Each level is played twice: hands off, and along its intended line (tools/level-lines.json: the lanes
the leader is dragged to as it reaches each track position). Track templates are played hands off and
weaving from side to side.
Options: --sim BIN (default build/app/game_sim), --seconds S (default 46), --ignore-kind KIND (drop
trace records of that kind from both sides before comparing; repeatable).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PLAY_STARTS = 0.5      # the touch that starts play
RUN_SPEED = 4.2        # standard forward speed, units per second
PIXELS_PER_UNIT = 240  # a drag moves the leader 1/240 unit per pixel at 60 frames a second
CENTRE_X = 360
TOUCH_Y = 400
COLUMN_TOUCH = 36.0    # by now every crowd stands at its ladder

LINES_FILE = os.path.join(ROOT, "tools", "level-lines.json")
TRACK_TEMPLATES = ["Templates/Tracks/TestTrack", "Templates/Tracks/GatesTrack", "Templates/Tracks/HazardsTrack"]
WEAVE = [(z, 1 if (z // 6) % 2 else -1) for z in range(3, 120, 6)]


def touches(line, seconds):
    # Every level ends at the end-block ladder, whose column grows while a finger is down: the steering
    # finger stays down to the end, and a run hands off puts one down again once the crowd is there.
    events = [{"t": PLAY_STARTS, "touch": "began", "x": CENTRE_X, "y": TOUCH_Y}]
    if not line:
        return events + [{"t": PLAY_STARTS + 0.1, "touch": "ended"},
                         {"t": COLUMN_TOUCH, "touch": "began", "x": CENTRE_X, "y": TOUCH_Y},
                         {"t": seconds + 1.0, "touch": "ended"}]
    for z, x in line:
        px = CENTRE_X + int(x * PIXELS_PER_UNIT + (-0.5 if x < 0 else 0.5))
        events.append({"t": PLAY_STARTS + z / RUN_SPEED, "touch": "moved", "x": px, "y": TOUCH_Y})
    return events + [{"t": seconds + 1.0, "touch": "ended"}]


def level_lines():
    # Each level's intended line: {"LEVEL": [[z, x], ...]}, from track position z on the leader runs at lane x.
    with open(LINES_FILE, encoding="utf-8") as f:
        lines = json.load(f)
    return sorted(((int(level), [tuple(w) for w in line]) for level, line in lines.items()))


def runs():
    for level, line in level_lines():
        yield f"level{level:02d}-handsoff", ["--level", str(level)], []
        yield f"level{level:02d}-line", ["--level", str(level)], line
    for template in TRACK_TEMPLATES:
        stem = os.path.basename(template)
        yield f"{stem}-handsoff", ["--level", "1", "--template", template], []
        yield f"{stem}-weave", ["--level", "1", "--template", template], WEAVE


def play(args, out_dir):
    # The inputs and data folders go with the runs; only the traces in out_dir stay.
    with tempfile.TemporaryDirectory(prefix="trace-levels-") as scratch:
        def one(run):
            name, options, line = run
            input_file = os.path.join(scratch, name + ".input.json")
            with open(input_file, "w") as f:
                json.dump(touches(line, args.seconds), f)
            command = [args.sim, *options, "--seconds", str(args.seconds), "--input", input_file,
                       "--data-dir", os.path.join(scratch, name + ".data"), "--trace", os.path.join(out_dir, name + ".jsonl")]
            result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            return name, result.returncode, result.stderr

        with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            results = list(pool.map(one, runs()))
    for name, code, err in results:
        if code != 0:
            print(f"{name}: the simulator exited {code}: {err.strip()[:400]}", file=sys.stderr)
    return all(code == 0 for _, code, _ in results)


def kept_lines(path, ignored):
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    if not ignored:
        return lines
    return [l for l in lines if not any(f'"kind":"{k}"' in l for k in ignored)]


def compare(args):
    fresh = tempfile.mkdtemp(prefix="trace-levels-now-")
    ok = play(args, fresh)
    differing = 0
    for name, _, _ in runs():
        before = kept_lines(os.path.join(args.dir, name + ".jsonl"), args.ignore_kind)
        after = kept_lines(os.path.join(fresh, name + ".jsonl"), args.ignore_kind)
        if before != after:
            differing += 1
            first = next((i for i, (a, b) in enumerate(zip(before, after)) if a != b), min(len(before), len(after)))
            print(f"{name}: differs from line {first + 1}", file=sys.stderr)
            print(f"  before: {before[first][:300] if first < len(before) else '(end)'}", file=sys.stderr)
            print(f"  after:  {after[first][:300] if first < len(after) else '(end)'}", file=sys.stderr)
    total = sum(1 for _ in runs())
    print(f"{total - differing} of {total} traces identical (new traces in {fresh})")
    return ok and differing == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["record", "compare"])
    parser.add_argument("dir")
    parser.add_argument("--sim", default=os.path.join(os.environ.get("BUILD_DIR", os.path.join(ROOT, "build")), "app", "game_sim"))
    parser.add_argument("--seconds", type=float, default=46.0)
    parser.add_argument("--ignore-kind", action="append", default=[])
    args = parser.parse_args()
    if args.mode == "record":
        os.makedirs(args.dir, exist_ok=True)
        ok = play(args, args.dir)
        print(f"recorded {sum(1 for _ in runs())} traces in {args.dir}")
        return 0 if ok else 1
    return 0 if compare(args) else 1


if __name__ == "__main__":
    sys.exit(main())
