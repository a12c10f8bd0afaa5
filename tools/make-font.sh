#!/usr/bin/env bash
# Cuts the system font (WenQuanYi Micro Hei, used under its Apache-2.0 option) down to the
# characters the game can show: printable ASCII plus every other character found in the
# content (content/**/*.json) and the game's sources (game/**/*.h, *.cpp). The result is a
# few tens of KB instead of 5 MB, small enough for the web build too.
#
#   tools/make-font.sh OUTPUT.ttf
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:?usage: make-font.sh OUTPUT.ttf}
FONT=${GAME_FONT_SOURCE:-/usr/share/fonts/truetype/wqy/wqy-microhei.ttc}

if [[ ! -r $FONT ]]; then
  echo "make-font: $FONT not found (install fonts-wqy-microhei)" >&2
  exit 1
fi
# pyenv may put its own python3 first on PATH: use the system's, which has fontTools.
SUBSET=(/usr/bin/pyftsubset)
[[ -x ${SUBSET[0]} ]] || SUBSET=(/usr/bin/python3 -m fontTools.subset)

mkdir -p "$(dirname "$OUT")"
CHARS=$(mktemp)
trap 'rm -f "$CHARS"' EXIT

/usr/bin/python3 - "$ROOT" >"$CHARS" <<'PY'
import json, pathlib, sys
root = pathlib.Path(sys.argv[1])
chars = {chr(c) for c in range(0x20, 0x7F)}

def strings(value):
    # Every string of a JSON document, so characters written as \uXXXX escapes count too.
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)

files = list((root / "content").rglob("*.json"))
for pattern in ("*.h", "*.cpp"):
    files += list((root / "game").rglob(pattern))
for f in files:
    try:
        text = f.read_text(encoding="utf-8", errors="ignore")
    except OSError:
        continue
    texts = [text]
    if f.suffix == ".json":
        try:
            texts += list(strings(json.loads(text)))
        except ValueError:
            pass
    for t in texts:
        chars.update(ch for ch in t if ord(ch) > 0x7F and ch.isprintable())
sys.stdout.write("".join(sorted(chars)))
PY

"${SUBSET[@]}" "$FONT" --font-number=0 --text-file="$CHARS" --output-file="$OUT.tmp" \
  --layout-features='*' --no-hinting --desubroutinize 2>/dev/null
mv "$OUT.tmp" "$OUT"
