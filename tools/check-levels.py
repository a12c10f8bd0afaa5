#!/usr/bin/env python3
"""Checks every level: its references, its numbers, how the autopilot fares on it, and the curve.

    tools/check-levels.py [--sim BIN] [--content DIR] [--out DIR] [--seeds N] [--jobs N] [--levels A-B]

For every content/LevelData/LevelN.json:
  - the game's own loader spawns it (every template, material and entity reference resolved; its
    messages count as faults); tags are the game's own; the numbers on gates, groups, spinners and
    zones lie within the bounds the game is made for;
  - the autopilot plays it over N seeds (default 20) at three skills (0, 0.5, 1), once from a fresh
    install and once with the progress of a typical player at that level (the upgrades the money of
    the levels before it buys);
  - a player who never steers is played too, and every hazard alone against a crowd of 15 on five
    lanes at four moments (the crowd cannot slow down, so for every moment some lane must lose at most
    half of it);
  - a table per level goes to stdout and a top-down picture of each level to OUT (default
    build/levels/), with a strip of all of them (strip.png).
The exit status is 1 when a level breaks a rule of the curve (listed at the end), 2 for bad options.
"""
import argparse
import json
import os
import re
import statistics
import struct
import subprocess
import sys
import tempfile
import zlib
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKILLS = (0.0, 0.5, 1.0)
PRICE_STEP = 50          # an upgrade from level L costs 50 x L
FIRST_LEVEL_MONEY = 50
COLOUR_THRESHOLD = 15    # the remote default: three colour areas on levels after it
RECURRING_FROM = 5       # levels 5..17 come back after the last one
HALF_OF_FIFTEEN = 7
STACK_LEVEL_FOR_15 = 11  # four members stand in advance; the crowd-size level adds the rest
PIXELS_PER_UNIT = 240    # a drag moves the leader 1/240 unit per pixel at 60 frames a second

# Numbers the game is made for: (component, field) -> (lowest, highest).
BOUNDS = {
    ("StageGateBehaviour", "MyNumber"): (1, 30),
    ("RingBehaviour", "MyNumber"): (1, 30),
    ("ObstacleStackGroup", "giveStackNumber"): (1, 20),
    ("EnemyGroupBehaviour", "enemyNumber"): (1, 100),
    ("HordeMechanic", "enemyNumber"): (1, 500),
    ("Rotator", "rotateSpeed"): (-400, 400),
}

# Element kinds by the template that places them.
ELEMENTS = [
    ("Gates/GateAdd", "add gate"), ("Gates/GateRemove", "remove gate"), ("Gates/GatePair", "add gate"),
    ("Gates/RingAdd", "ring"), ("Gates/RingRemove", "ring"), ("Gates/RingPair", "ring"),
    ("Gates/StackGroupPair", "stack groups"), ("Gates/Bus", "bus"),
    ("Hazards/Spinner", "spinner"), ("Hazards/Hammer", "hammer"), ("Hazards/Guillotine", "guillotine"),
    ("Hazards/SpikeRow", "spikes"), ("Hazards/SlidingBlock", "sliding block"), ("Hazards/SphereObstacle", "ball"),
    ("Hazards/Ramp", "ramp"), ("Hazards/EnemyCrowd", "enemy crowd"), ("Hazards/EnemyGroupJoin", "joining group"),
    ("Hazards/EnemyGroupTrade", "trading group"), ("Hazards/EnemyGroupPair", "joining group"),
    ("Colour/PaintGate", "paint gate"), ("Colour/ColorGroup", "colour group"), ("Clash/HordeZone", "clash zone"),
    ("LevelEnd/Ladder", "ladder"), ("LevelEnd/Arena", "arena"),
]
HAZARDS = ("Hazards/Spinner", "Hazards/Hammer", "Hazards/Guillotine", "Hazards/SpikeRow", "Hazards/SlidingBlock",
           "Hazards/SphereObstacle")
LABELS = {"add gate": "+", "remove gate": "-", "ring": "RING", "stack groups": "GROUPS", "bus": "BUS",
          "spinner": "SPIN", "hammer": "HAMMER", "guillotine": "GUILL", "spikes": "SPIKES", "sliding block": "BLOCK",
          "ball": "BALL", "ramp": "RAMP", "enemy crowd": "ENEMIES", "joining group": "JOIN", "trading group": "TRADE",
          "paint gate": "PAINT", "colour group": "COLOURS", "clash zone": "CLASH", "ladder": "LADDER",
          "arena": "ARENA"}
LOADER_FAULTS = ("dangling reference", "missing template", "missing file", "unknown component type",
                 "unknown entity field", "unknown field", "cannot spawn template", "cannot be loaded",
                 "must be", "numbers must be finite")


# ---------------------------------------------------------------- level files

def element_of(template, components=None):
    for key, kind in ELEMENTS:
        if template.startswith("Templates/" + key):
            return kind
    # Groups built in the level itself rather than from their templates.
    group = (components or {}).get("EnemyGroupBehaviour")
    if group is not None:
        return "joining group" if group.get("isTrueGate") else "trading group"
    return None


def kind_of(e):
    if not e["template"] and any("EnemyGroup" in t for t in e["within"]):
        return None  # a group inside its template, already counted by the template
    return element_of(e["template"] or "", e["components"])


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def game_tags():
    text = open(os.path.join(ROOT, "game/common/Vocabulary.h"), encoding="utf-8").read()
    block = text[text.index("namespace Tag {"):text.index("}  // namespace Tag")]
    return set(re.findall(r'inline constexpr const char\* \w+ = "([^"]+)";', block))


def walk(entity, content, origin=(0.0, 0.0, 0.0), depth=0, out=None, within=()):
    """Every entity of a level with its world place, templates opened (their own fields first)."""
    if out is None:
        out = []
    pos = entity.get("position", [0, 0, 0])
    place = (origin[0] + pos[0], origin[1] + pos[1], origin[2] + pos[2])
    comps = {}
    template = entity.get("template")
    base = None
    if template and depth < 8:
        path = os.path.join(content, template + ".json")
        if os.path.exists(path):
            base = load_json(path)
            for c in base.get("components", []):
                comps.setdefault(c.get("type"), {}).update(c)
    for c in entity.get("components", []):
        comps.setdefault(c.get("type"), {}).update(c)
    out.append({"name": entity.get("name", ""), "template": template, "place": place, "components": comps,
                "tag": entity.get("tag", base.get("tag") if base else None), "depth": depth, "within": within})
    children = list(entity.get("children", []))
    inner = within + ((template,) if template else ())
    if base:
        for child in base.get("children", []):
            walk(child, content, place, depth + 1, out, inner)
    for child in children:
        walk(child, content, place, depth + 1, out, inner)
    return out


def static_faults(level, path, content, tags):
    faults = []
    try:
        root = load_json(path)
    except (OSError, ValueError) as e:
        return [f"level {level}: {path} cannot be read: {e}"], []
    entities = walk(root, content)
    for e in entities:
        if e["tag"] and e["tag"] not in tags:
            faults.append(f"level {level}: entity '{e['name']}' has the tag '{e['tag']}', which the game does not know")
        for (ctype, field), (low, high) in BOUNDS.items():
            value = e["components"].get(ctype, {}).get(field)
            if isinstance(value, (int, float)) and not low <= value <= high:
                faults.append(f"level {level}: {e['name']}: {ctype}.{field} = {value} lies outside {low}..{high}")
    return faults, entities


# ---------------------------------------------------------------- simulator runs

def sim(args, binary, content, seconds=None, extra=()):
    with tempfile.TemporaryDirectory(prefix="check-levels-") as data:
        cmd = [binary, "--content", content, "--data-dir", os.path.join(data, "d")] + list(args) + list(extra)
        if seconds is not None:
            cmd += ["--seconds", str(seconds)]
        if "--input" in args:
            pass
        run = subprocess.run(cmd, capture_output=True, text=True)
    records = []
    for line in run.stdout.splitlines():
        try:
            records.append(json.loads(line))
        except ValueError:
            pass
    return run.returncode, records


def loader_faults(level, binary, content):
    code, records = sim(["--level", str(level), "--template", f"LevelData/Level{level}"], binary, content, 0.05)
    faults = [f"level {level}: {r['msg']}" for r in records
              if r.get("kind") == "log" and any(k in r.get("msg", "") for k in LOADER_FAULTS)]
    if code != 0:
        faults.append(f"level {level}: the simulator cannot start it (exit {code})")
    return faults


def bot_run(level, skill, seed, progress, binary, content):
    args = ["--level", str(level), "--bot", "--bot-skill", str(skill), "--seed", str(seed)]
    if progress:
        args += ["--progress", progress]
    code, records = sim(args, binary, content)
    if code != 0:
        print(f"check-levels: the simulator failed ({code}) on {' '.join(args)}", file=sys.stderr)
    end = records[-1] if records and records[-1].get("kind") == "end" else {}
    bot = end.get("bot", {})
    return {"won": bot.get("result") == "won", "seconds": bot.get("seconds", 0.0), "crowd": bot.get("crowd", 0),
            "peak": bot.get("crowdPeak", 0), "money": bot.get("moneyEarned", 0)}


def input_file(directory, name, events):
    path = os.path.join(directory, name)
    with open(path, "w") as f:
        json.dump(events, f)
    return path


def hands_off_fail_time(level, binary, content, scratch):
    """Seconds from the first touch to the failure of a player who never steers (None: no early failure)."""
    events = [{"t": 0.5, "touch": "began", "x": 360, "y": 400}, {"t": 0.6, "touch": "ended"}]
    path = input_file(scratch, f"handsoff{level}.json", events)
    _, records = sim(["--level", str(level), "--input", path], binary, content, 8)
    for r in records:
        if r.get("type") == "level_failed" or (r.get("kind") == "end" and r.get("crowd", 1) == 0):
            return r.get("t", 0.0) - 0.5
    return None


def hazard_template(entity_json, scratch, key):
    """A short track with only this hazard, 12 units ahead of the crowd."""
    hazard = json.loads(json.dumps(entity_json))
    pos = hazard.get("position", [0, 0, 0])
    hazard["position"] = [pos[0], 0, 12]
    level = {"name": "HazardAlone", "position": [0, 0, 0], "children": [
        {"name": "LevelStartMarker", "position": [0, 0.05, 0], "components": [
            {"type": "MeshRenderer", "mesh": "box", "size": [1, 0.1, 1]}, {"type": "VisibleMeBehaviour"}]},
        {"name": "Ground", "position": [0, -0.05, 15], "components": [
            {"type": "MeshRenderer", "mesh": "box", "size": [2.6, 0.1, 40]}, {"type": "BoxCollider", "size": [2.6, 0.1, 40]}]},
        hazard]}
    path = os.path.join(scratch, f"hazard-{key}.json")
    with open(path, "w") as f:
        json.dump(level, f)
    return path


def hazard_losses(template_path, lane, start, binary, content, scratch, key):
    """Members of a crowd of 15 lost to the hazard, run straight on `lane` with the first touch at `start`."""
    drag = round(lane * PIXELS_PER_UNIT)
    events = [{"t": start, "touch": "began", "x": 360, "y": 400},
              {"t": start + 0.05, "touch": "moved", "x": 360 + drag, "y": 400},
              {"t": start + 0.1, "touch": "ended"}]
    path = input_file(scratch, f"lane-{key}-{lane}-{start}.json", events)
    _, records = sim(["--level", "3", "--template", template_path, "--input", path,
                      "--progress", f"StackLevel={STACK_LEVEL_FOR_15}"], binary, content, start + 7)
    end = records[-1] if records and records[-1].get("kind") == "end" else {}
    return max(15 - end.get("crowd", 0), 0)


# ---------------------------------------------------------------- typical progress

def typical_progress(levels, earned):
    """The saved progress a typical player has on reaching each level: all money earned so far goes into the
    cheapest upgrade (crowd size first on a tie)."""
    progress = {}
    money, lv = 0, {"StackLevel": 1, "earningLevel": 1, "attackLevel": 1, "defenceLevel": 1}
    for level in levels:
        while True:
            name = min(lv, key=lambda k: (lv[k], ["StackLevel", "earningLevel", "attackLevel", "defenceLevel"].index(k)))
            price = PRICE_STEP * lv[name]
            if money < price:
                break
            money -= price
            lv[name] += 1
        progress[level] = dict(lv, money=money)
        gain = FIRST_LEVEL_MONEY if level == 1 else earned.get(level, 0) * lv["earningLevel"]
        money += gain
    return progress


def progress_text(p):
    return ",".join(f"{k}={v}" for k, v in sorted(p.items()))


# ---------------------------------------------------------------- pictures

FONT = {  # 3x5 glyphs, rows top to bottom
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011", "D": "110101101101110",
    "E": "111100110100111", "G": "011100101101011", "H": "101101111101101", "I": "111010010010111",
    "J": "001001001101010", "K": "101101110101101", "L": "100100100100111", "M": "101111111101101",
    "N": "110101101101101", "O": "010101101101010", "P": "110101110100100", "R": "110101110101101",
    "S": "011100010001110", "T": "111010010010010", "U": "101101101101111", "W": "101101111111101",
    "X": "101101010101101", "Y": "101101010010010", "F": "111100110100100", "Q": "010101101110011",
    "V": "101101101101010", "Z": "111001010100111",
    "0": "111101101101111", "1": "010110010010111", "2": "110001010100111", "3": "110001010001110",
    "4": "101101111001001", "5": "111100110001110", "6": "011100111101111", "7": "111001010010010",
    "8": "111101111101111", "9": "111101111001110", "+": "000010111010000", "-": "000000111000000",
    " ": "000000000000000", "x": "000101010101000",
}
KIND_COLOURS = {
    "add gate": (60, 110, 220), "remove gate": (220, 60, 50), "ring": (90, 170, 230), "stack groups": (150, 90, 200),
    "bus": (240, 180, 40), "paint gate": (230, 120, 200), "colour group": (120, 200, 120), "clash zone": (200, 80, 80),
    "ladder": (250, 210, 60), "arena": (250, 150, 60), "enemy crowd": (180, 40, 40), "joining group": (70, 160, 90),
    "trading group": (170, 60, 60), "ramp": (240, 190, 60),
}


class Picture:
    def __init__(self, w, h, bg=(250, 250, 252)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(bg) * (w * h))

    def rect(self, x0, y0, x1, y1, colour):
        x0, x1 = max(int(min(x0, x1)), 0), min(int(max(x0, x1)) + 1, self.w)
        y0, y1 = max(int(min(y0, y1)), 0), min(int(max(y0, y1)) + 1, self.h)
        row = bytes(colour) * max(x1 - x0, 0)
        for y in range(y0, y1):
            i = (y * self.w + x0) * 3
            self.px[i:i + len(row)] = row

    def text(self, x, y, s, colour=(20, 20, 30), scale=2):
        for ch in s.upper() if s not in ("x",) else s:
            glyph = FONT.get(ch, FONT[" "])
            for r in range(5):
                for c in range(3):
                    if glyph[r * 3 + c] == "1":
                        self.rect(x + c * scale, y + r * scale, x + c * scale + scale - 1, y + r * scale + scale - 1, colour)
            x += 4 * scale

    def png(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, data):
            c = struct.pack(">I", len(data)) + kind + data
            return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


X_SCALE = 28       # pixels per unit across the track
Z_SCALE = 6        # and along it
TRACK_X = 42       # where x = 0 is drawn
LABEL_X = 84
PICTURE_W = 180


def label_of(e):
    kind = kind_of(e)
    if kind in ("add gate", "remove gate"):
        n = e["components"].get("StageGateBehaviour", {}).get("MyNumber", 0)
        return ("-" if kind == "remove gate" else "+") + str(3 * n)
    if kind in ("joining group", "trading group"):
        n = e["components"].get("EnemyGroupBehaviour", {}).get("enemyNumber", 0)
        return ("+" if kind == "joining group" else "-") + str(n)
    if kind == "ring":
        ring = e["components"].get("RingBehaviour", {})
        return ("-" if "Remove" in (e["template"] or "") else "+") + str(3 * ring.get("MyNumber", 0))
    return LABELS.get(kind, kind or "")


def draw_level(level, entities, path):
    top = max([e["place"][2] for e in entities if e["depth"] == 1] + [10]) + 14
    pic = Picture(PICTURE_W, int(top * Z_SCALE) + 40)

    def y_of(z):
        return pic.h - 10 - z * Z_SCALE
    for e in entities:
        mesh = e["components"].get("MeshRenderer", {})
        if e["depth"] == 1 and e["name"].startswith(("Ground", "Drop")) and mesh.get("size"):
            sx, _, sz = mesh["size"]
            x, _, z = e["place"]
            pic.rect(TRACK_X + (x - sx / 2) * X_SCALE, y_of(z - sz / 2), TRACK_X + (x + sx / 2) * X_SCALE,
                     y_of(z + sz / 2), (205, 208, 220))
    used_rows = []
    for e in entities:
        kind = kind_of(e)
        if not kind or e["depth"] > 2:
            continue
        if e["depth"] == 2 and kind not in ("add gate", "remove gate", "ring", "paint gate", "joining group",
                                            "trading group"):
            continue
        x, _, z = e["place"]
        colour = KIND_COLOURS.get(kind, (60, 60, 70))
        gate_like = kind in ("add gate", "remove gate", "ring", "paint gate", "joining group", "trading group")
        half = 0.55 if gate_like else 1.1
        depth = 0.4 if kind not in ("colour group", "clash zone", "arena", "ladder") else 2.0
        x0, x1 = TRACK_X + (x - half) * X_SCALE, TRACK_X + (x + half) * X_SCALE
        pic.rect(x0, y_of(z - depth / 2), x1, y_of(z + depth / 2), colour)
        if gate_like:
            pic.text(int(x0) + 2, int(y_of(z)) - (8 if kind == "paint gate" else 14), label_of(e),
                     scale=1 if kind == "paint gate" else 2)
            continue
        ty = int(y_of(z)) - 5
        while any(abs(ty - r) < 12 for r in used_rows):
            ty -= 12
        used_rows.append(ty)
        pic.text(LABEL_X, ty, label_of(e), scale=2)
    pic.text(4, 4, f"L{level}", scale=3)
    pic.png(path)
    return pic


def strip(pictures, path):
    height = max(p.h for p in pictures)
    out = Picture(sum(p.w for p in pictures) + 4 * len(pictures), height, bg=(255, 255, 255))
    x = 0
    for p in pictures:
        for y in range(p.h):
            dest = ((height - p.h + y) * out.w + x) * 3
            out.px[dest:dest + p.w * 3] = p.px[y * p.w * 3:(y + 1) * p.w * 3]
        x += p.w + 4
    out.png(path)


# ---------------------------------------------------------------- the curve

def median(values):
    return statistics.median(values) if values else 0


def main():
    parser = argparse.ArgumentParser(description="checks every level and the curve")
    parser.add_argument("--sim", default=os.path.join(ROOT, "build/app/game_sim"))
    parser.add_argument("--content", default=os.path.join(ROOT, "content"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build/levels"))
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--levels", default="")
    parser.add_argument("--no-hazards", action="store_true", help="skip the runs of each hazard alone")
    args = parser.parse_args()
    if not os.access(args.sim, os.X_OK):
        print(f"check-levels: no simulator at {args.sim}", file=sys.stderr)
        return 2
    files = {}
    for name in os.listdir(os.path.join(args.content, "LevelData")):
        m = re.fullmatch(r"Level(\d+)\.json", name)
        if m:
            files[int(m.group(1))] = os.path.join(args.content, "LevelData", name)
    levels = sorted(files)
    if args.levels:
        low, _, high = args.levels.partition("-")
        levels = [l for l in levels if int(low) <= l <= int(high or low)]
    if not levels:
        print("check-levels: no levels found", file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    tags = game_tags()
    faults, rules = [], []
    entities = {}
    with ThreadPoolExecutor(max_workers=args.jobs) as pool, tempfile.TemporaryDirectory(prefix="check-levels-") as scratch:
        for level in levels:
            f, ents = static_faults(level, files[level], args.content, tags)
            faults += f
            entities[level] = ents
        faults += [f for fs in pool.map(lambda l: loader_faults(l, args.sim, args.content), levels) for f in fs]

        seeds = range(1, args.seeds + 1)
        jobs = [(l, s, k) for l in levels for s in SKILLS for k in seeds]
        fresh = dict(zip(jobs, pool.map(lambda j: bot_run(j[0], j[1], j[2], "", args.sim, args.content), jobs)))
        earned = {l: int(median([fresh[(l, 0.5, k)]["money"] for k in seeds if fresh[(l, 0.5, k)]["won"]]))
                  for l in levels}
        # Money per earning level: the runs above earned at earning level 1.
        progress = typical_progress(levels, earned)
        typical = dict(zip(jobs, pool.map(
            lambda j: bot_run(j[0], j[1], j[2], progress_text(progress[j[0]]), args.sim, args.content), jobs)))

        early = dict(zip(levels, pool.map(lambda l: hands_off_fail_time(l, args.sim, args.content, scratch), levels)))
        hazard_jobs, hazard_names = [], {}
        if not args.no_hazards:
            raw = {l: load_json(files[l]) for l in levels}
            for l in levels:
                for i, child in enumerate(raw[l].get("children", [])):
                    if (child.get("template") or "").replace("Templates/", "") in HAZARDS:
                        key = f"{l}-{i}"
                        hazard_names[key] = (l, child.get("name", child["template"]))
                        path = hazard_template(child, scratch, key)
                        for lane in (-0.9, -0.45, 0.0, 0.45, 0.9):
                            for start in (0.5, 1.9, 3.3, 4.7):
                                hazard_jobs.append((key, path, lane, start))
        losses = dict(zip([(k, lane, start) for k, _, lane, start in hazard_jobs], pool.map(
            lambda j: hazard_losses(j[1], j[2], j[3], args.sim, args.content, scratch, j[0]), hazard_jobs)))

    # The table.
    print("level | win % weak/mid/strong | with upgrades | seconds | crowd end | crowd peak | money | elements")
    print("---: | :---: | :---: | ---: | ---: | ---: | ---: | ---")
    seen, introduced, pictures = set(), {}, []
    mid_share = {}
    for level in levels:
        def share(results, skill):
            rs = [results[(level, skill, k)] for k in seeds]
            return 100.0 * sum(r["won"] for r in rs) / len(rs)
        mids = [fresh[(level, 0.5, k)] for k in seeds]
        won_mid = [r for r in mids if r["won"]] or mids
        kinds = []
        for e in entities[level]:
            kind = kind_of(e)
            if kind and kind not in kinds and e["depth"] <= 2:
                kinds.append(kind)
        introduced[level] = [k for k in kinds if k not in seen]
        seen.update(kinds)
        mid_share[level] = (share(fresh, 0.5), share(typical, 0.5))
        print(f"{level} | {share(fresh, 0.0):.0f} / {share(fresh, 0.5):.0f} / {share(fresh, 1.0):.0f} | "
              f"{share(typical, 0.0):.0f} / {share(typical, 0.5):.0f} / {share(typical, 1.0):.0f} | "
              f"{median([r['seconds'] for r in won_mid]):.1f} | {median([r['crowd'] for r in won_mid]):.0f} | "
              f"{median([r['peak'] for r in won_mid]):.0f} | {median([r['money'] for r in won_mid]):.0f} | "
              f"{', '.join(kinds)}" + (f" (new: {', '.join(introduced[level])})" if introduced[level] and level > 1 else ""))
        pictures.append(draw_level(level, entities[level], os.path.join(args.out, f"level{level}.png")))
    strip(pictures, os.path.join(args.out, "strip.png"))
    print(f"\npictures: {args.out}/level<N>.png and {args.out}/strip.png", file=sys.stderr)

    # The rules of the curve.
    first = levels[0]
    if first == 1 and share_of(fresh, 1, 0.0, seeds) < 95:
        rules.append(f"level 1: the weakest player wins {share_of(fresh, 1, 0.0, seeds):.0f} % of seeds, not 95 %")
    previous = None
    for level in levels:
        mid, upgraded = mid_share[level]
        if mid < 40:
            rules.append(f"level {level}: the middle player wins {mid:.0f} % of seeds, below 40 %")
        if level >= RECURRING_FROM and upgraded < 40:
            rules.append(f"level {level}: comes back after the last level, but a player with upgrades wins only {upgraded:.0f} %")
        if previous is not None and mid < previous - 25:
            rules.append(f"level {level}: the middle player's wins fall from {previous:.0f} % to {mid:.0f} % (a cliff)")
        previous = mid
        if early[level] is not None and early[level] < 5.0:
            rules.append(f"level {level}: a player who does not steer fails {early[level]:.1f} s after the first touch")
        # Groups that pick their variant by level number hold both variants.
        groups = [e["template"] for e in entities[level] if (e["template"] or "").startswith("Templates/Colour/ColorGroup")
                  and "Templates/Colour/ColorGroupByLevel" not in e["within"]]
        for g in groups:
            if g.endswith("ColorGroup3") and level <= COLOUR_THRESHOLD:
                rules.append(f"level {level}: a three-area colour group before level {COLOUR_THRESHOLD + 1}")
            if g.endswith("ColorGroup2") and (level > COLOUR_THRESHOLD or level >= RECURRING_FROM):
                rules.append(f"level {level}: a two-area colour group that stays two areas after level {COLOUR_THRESHOLD} "
                             "(the level comes back later): use ColorGroupByLevel")
        if level >= 13 and median([fresh[(level, 0.5, k)]["peak"] for k in seeds]) < 50:
            rules.append(f"level {level}: the crowd peaks at {median([fresh[(level, 0.5, k)]['peak'] for k in seeds]):.0f}, "
                         "later levels should show 50 to 150")
    # The crowd cannot slow down: the moment it meets a hazard is given, only its lane is the player's.
    # Whatever that moment, some lane must lose at most half of a crowd of 15.
    for key, (level, name) in hazard_names.items():
        moments = {}
        for (k, lane, start), lost in losses.items():
            if k == key:
                moments.setdefault(start, {})[lane] = lost
        for start, lanes in sorted(moments.items()):
            if min(lanes.values()) > HALF_OF_FIFTEEN:
                rules.append(f"level {level}: {name} kills more than half of a crowd of 15 on every lane "
                             f"(met {start - 0.5:.1f} s later than at once: {dict(sorted(lanes.items()))})")
                break
    if levels == list(range(1, levels[-1] + 1)) and len(levels) >= 12:
        every = set(k for l in levels for k in introduced[l])
        by12 = set(k for l in levels if l <= 12 for k in introduced[l])
        missing = sorted(every - by12)
        if missing:
            rules.append(f"elements first met after level 12: {', '.join(missing)}")
        for level in range(2, 13):
            if not introduced[level]:
                rules.append(f"level {level}: brings no new element")
        ends = set(k for l in levels for k in introduced[l] if k in ("ladder", "arena"))
        if ends != {"ladder", "arena"}:
            rules.append(f"only these level ends are used: {', '.join(sorted(ends)) or 'none'}")

    for f in faults:
        print("fault: " + f, file=sys.stderr)
    for r in rules:
        print("rule: " + r, file=sys.stderr)
    if faults or rules:
        print(f"check-levels: {len(faults)} faults, {len(rules)} broken rules", file=sys.stderr)
        return 1
    print("check-levels: every level holds", file=sys.stderr)
    return 0


def share_of(results, level, skill, seeds):
    rs = [results[(level, skill, k)] for k in seeds]
    return 100.0 * sum(r["won"] for r in rs) / len(rs)


if __name__ == "__main__":
    sys.exit(main())
