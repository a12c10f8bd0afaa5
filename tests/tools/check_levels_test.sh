#!/usr/bin/env bash
# tools/check-levels.py passes level 1 as it is, and fails on two levels planted in a copy of the
# content: one whose gate names a template that does not exist, and one that opens with a "-15"
# pair of gates in front of the 5 members of the start (a player who does not steer fails at once).
#
#   tests/tools/check_levels_test.sh SOURCE_ROOT SIMULATOR
set -euo pipefail

SRC=$(realpath "$1")
SIM=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
CHECK=$SRC/tools/check-levels.py
failed=0
fail() {
  echo "FAIL: $1" >&2
  failed=1
}

cp -r "$SRC/content" "$WORK/content"
rm -f "$WORK/content/LevelData/"Level*.json
cp "$SRC/content/LevelData/Level1.json" "$WORK/content/LevelData/Level1.json"

# expect STATUS TEXT: the checker over the copied levels exits with STATUS and says TEXT.
expect() {
  local want=$1 text=$2 status=0
  python3 "$CHECK" --sim "$SIM" --content "$WORK/content" --out "$WORK/pictures" --seeds 2 --jobs 2 \
    --no-hazards >"$WORK/out" 2>&1 || status=$?
  if [[ $status -ne $want ]]; then fail "exit status $status, not $want"; cat "$WORK/out" >&2; fi
  if ! grep -qF -- "$text" "$WORK/out"; then fail "no '$text' in the checker's report"; cat "$WORK/out" >&2; fi
}

expect 0 "every level holds"
[[ -s $WORK/pictures/level1.png ]] || fail "no picture of level 1"

python3 - "$WORK/content/LevelData" <<'PY'
import json, sys
folder = sys.argv[1]
level = json.load(open(f"{folder}/Level1.json"))
broken = json.loads(json.dumps(level))
broken["children"][4]["children"][0]["template"] = "Templates/Gates/NoSuchGate"
json.dump(broken, open(f"{folder}/Level2.json", "w"))
harsh = json.loads(json.dumps(level))
harsh["children"].insert(4, {"name": "StartTrap", "position": [0, 0, 3], "children": [
    {"template": "Templates/Gates/GateRemove", "id": "trapA", "name": "TrapA", "position": [-0.65, 0, 0],
     "components": [{"type": "StageGateBehaviour", "MyNumber": 5, "otherGate": "trapB"}]},
    {"template": "Templates/Gates/GateRemove", "id": "trapB", "name": "TrapB", "position": [0.65, 0, 0],
     "components": [{"type": "StageGateBehaviour", "MyNumber": 5, "otherGate": "trapA"}]}]})
json.dump(harsh, open(f"{folder}/Level3.json", "w"))
PY
expect 1 "entity 'GateA1': field 'template': missing template 'Templates/Gates/NoSuchGate'"
expect 1 "level 3: a player who does not steer fails"

if ((failed)); then exit 1; fi
echo "check-levels test: ok"
