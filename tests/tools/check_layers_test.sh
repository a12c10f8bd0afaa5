#!/usr/bin/env bash
# tools/check-layers.sh passes on the tree as it is, and fails, naming the file, on each bad
# include planted in a copy of the tree (one at a time), while an allowed one still passes.
#
#   tests/tools/check_layers_test.sh [SOURCE_ROOT]
set -euo pipefail

SRC=$(realpath "${1:-$(dirname "$0")/../..}")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
CHECK=$SRC/tools/check-layers.sh

copy_tree() {
  rm -rf "$WORK/tree"
  mkdir -p "$WORK/tree"
  cp -r "$SRC/engine" "$SRC/game" "$SRC/render" "$WORK/tree/"
}

failed=0
fail() {
  echo "FAIL: $1" >&2
  failed=1
}

# expect PASS|FAIL FILE INCLUDE: plants `#include INCLUDE` at the top of FILE in a fresh copy.
expect() {
  local want=$1 file=$2 include=$3
  copy_tree
  mkdir -p "$(dirname "$WORK/tree/$file")"
  { echo "#include $include"; cat "$WORK/tree/$file" 2>/dev/null || true; } >"$WORK/tree/$file.new"
  mv "$WORK/tree/$file.new" "$WORK/tree/$file"
  local out status=0
  out=$("$CHECK" "$WORK/tree" 2>&1) || status=$?
  if [[ $want == PASS && $status -ne 0 ]]; then
    fail "$file with $include should pass: $out"
  elif [[ $want == FAIL && $status -ne 1 ]]; then
    fail "$file with $include should fail (exit $status)"
  elif [[ $want == FAIL && $out != *"$file:1:"* ]]; then
    fail "$file with $include: the report does not name $file:1: $out"
  fi
}

copy_tree
"$CHECK" "$WORK/tree" >/dev/null 2>&1 || fail "the tree as it is should pass: $("$CHECK" "$WORK/tree" 2>&1)"

# What is planted where, and whether the check must then pass or fail.
while read -r want file include; do
  expect "$want" "$file" "$include"
done <<'CASES'
FAIL engine/core/Planted.h "game/flow/GameManager.h"
FAIL engine/core/Planted.cpp <render/SceneRenderer.h>
FAIL engine/scene/Planted.cpp "app/common/GameSession.h"
FAIL engine/core/Planted.cpp "../../game/flow/GameManager.h"
FAIL game/flow/Planted.cpp "render/SceneRenderer.h"
FAIL game/flow/Planted.h "app/sim/SimRunner.h"
FAIL game/crowd/Planted.cpp <GLFW/glfw3.h>
FAIL game/crowd/Planted.cpp <GLES3/gl3.h>
FAIL game/crowd/Planted.cpp <EGL/egl.h>
FAIL game/publisher/Planted.cpp <emscripten/emscripten.h>
FAIL game/publisher/Planted.cpp <curl/curl.h>
FAIL game/publisher/Planted.cpp <AL/al.h>
FAIL render/gl/Planted.cpp "game/crowd/StackingManager.h"
FAIL render/Planted.h "app/desktop/GlfwWindow.h"
PASS game/flow/Planted.cpp "engine/core/World.h"
PASS game/flow/Planted.cpp <nlohmann/json.hpp>
PASS render/Planted.cpp "engine/core/Assets.h"
PASS render/gl/Planted.cpp <GLES3/gl3.h>
CASES

if ((failed)); then exit 1; fi
echo "check-layers: every planted bad include was caught"
