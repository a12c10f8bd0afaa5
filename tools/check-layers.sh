#!/usr/bin/env bash
# Checks that every layer includes only what it may:
#   engine/  nothing of game/, render/ or app/ (the engine knows nothing of the game);
#   game/    nothing of render/ or app/, and no platform header (GL, GLES, EGL, GLFW, emscripten,
#            curl, OpenAL, SDL, X11), so the game runs the same on every host;
#   render/  nothing of game/ or app/ (drawing only reads the scene).
# Every offending include is listed as FILE:LINE; the script exits 1 if there is any.
#
#   tools/check-layers.sh          check this source tree
#   tools/check-layers.sh DIR      check the tree at DIR (tests/tools/check_layers_test.sh plants
#                                  bad includes in a copy and expects this to fail)
set -euo pipefail

ROOT=$(realpath "${1:-$(dirname "$0")/..}")
cd "$ROOT"

grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' \
  '^[[:space:]]*#[[:space:]]*include' engine game render 2>/dev/null |
  awk '
    # The folder a path relative to the including file lands in ("../x/y.h" from game/a/b.cpp).
    function resolved_top(file, target,    n, parts, i, stack, depth) {
      n = split(file, parts, "/")
      depth = 0
      for (i = 1; i < n; i++) stack[++depth] = parts[i]
      n = split(target, parts, "/")
      for (i = 1; i <= n; i++) {
        if (parts[i] == "..") { if (depth > 0) depth-- }
        else if (parts[i] != ".") stack[++depth] = parts[i]
      }
      return depth > 0 ? stack[1] : ""
    }
    function report(why) {
      printf "%s:%s: includes <%s>: %s\n", file, line, target, why > "/dev/stderr"
      failures++
    }
    {
      colon1 = index($0, ":"); file = substr($0, 1, colon1 - 1)
      rest = substr($0, colon1 + 1); colon2 = index(rest, ":"); line = substr(rest, 1, colon2 - 1)
      text = substr(rest, colon2 + 1)
      if (!match(text, /include[[:space:]]*["<][^">]+[">]/)) next
      target = substr(text, RSTART, RLENGTH)
      sub(/^include[[:space:]]*["<]/, "", target); sub(/[">]$/, "", target)
      layer = substr(file, 1, index(file, "/") - 1)
      top = (target ~ /^\.\.?\//) ? resolved_top(file, target) : substr(target, 1, index(target "/", "/") - 1)
      if (layer == "engine" && (top == "game" || top == "render" || top == "app"))
        report("engine/ must not include " top "/")
      else if (layer == "game" && (top == "render" || top == "app"))
        report("game/ must not include " top "/")
      else if (layer == "game" && (target ~ /^(GL|GLES[0-9]*|EGL|KHR|GLFW|emscripten|curl|AL|SDL[0-9]*|X11)\// ||
                                   target ~ /^(emscripten|glfw3|curl|SDL[0-9]*)\.h$/))
        report("game/ must not include a platform header")
      else if (layer == "render" && (top == "game" || top == "app"))
        report("render/ must not include " top "/")
    }
    END {
      if (failures > 0) { printf "check-layers: %d include(s) cross a layer boundary\n", failures > "/dev/stderr"; exit 1 }
      print "check-layers: engine/, game/ and render/ include only what they may" > "/dev/stderr"
    }'
