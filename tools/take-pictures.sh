#!/usr/bin/env bash
# Retakes the README's pictures with the window program itself: three moments of three levels,
# each a scripted run of the game (a start touch, then hands off) captured at a given second of
# play, in Chinese, on the reference 720x1280 screen. Without a display it runs under xvfb-run.
#
#   tools/take-pictures.sh [OUT_DIR]     (default: docs/; the program must be built: ./run test)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${BUILD_DIR:-$ROOT/build}/app/game_desktop
OUT=${1:-$ROOT/docs}
if [[ ! -x $BIN ]]; then
  echo "take-pictures: $BIN not built (run ./run test first)" >&2
  exit 1
fi
RUN=()
[[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]] || RUN=(xvfb-run -a)
mkdir -p "$OUT"
INPUT=$(mktemp)
trap 'rm -f "$INPUT"' EXIT
echo '[{"t":0.5,"touch":"began","x":360,"y":600},{"t":0.6,"touch":"moved","x":380,"y":600},{"t":60,"touch":"ended"}]' >"$INPUT"

# shot NAME LEVEL SECONDS
shot() {
  "${RUN[@]}" "$BIN" --screenshot "$OUT/$1.png" --at "$3" --level "$2" --input "$INPUT" --language zh \
    --content "$ROOT/content" >&2
}
shot level2-rings 2 4.5
shot level3-hammer 3 6
shot level1-bus 1 14
