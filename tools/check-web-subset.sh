#!/usr/bin/env bash
# Checks that the portable code (engine/ and game/) stays inside what the web toolchain
# (Debian's emscripten: clang with libc++ 13) accepts: no std::format, ranges algorithms, etc.
# Each .cpp is only parsed (-fsyntax-only), in parallel; every failing file is reported and
# the script exits non-zero if any fails.
#
#   tools/check-web-subset.sh            check every .cpp under engine/ and game/
#   tools/check-web-subset.sh FILE...    check just these files
#
# Library headers come from a folder of symlinks ($BUILD_DIR/web-include, default build/):
# pointing em++ at /usr/include itself would mix glibc and libstdc++ headers into libc++.
set -euo pipefail

# Paths given on the command line are taken relative to where the script was called from.
args=()
for arg in "$@"; do
  if [[ $arg == --one ]]; then args+=("$arg"); else args+=("$(realpath -m -- "$arg")"); fi
done
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
INCLUDE_DIR=$BUILD_DIR/web-include
LOG_DIR=$BUILD_DIR/web-subset-logs
export NODE_PATH=/usr/share/nodejs

# The same defines and include folders as the native engine target (bullet and stb also
# directly, as their pkg-config flags give them).
EMXX_FLAGS=(-std=c++20 -fsyntax-only -fexceptions
  -DGLM_FORCE_XYZW_ONLY -DGLM_ENABLE_EXPERIMENTAL
  -I"$ROOT" -I"$ROOT/engine/compat"
  -I"$INCLUDE_DIR" -I"$INCLUDE_DIR/bullet" -I"$INCLUDE_DIR/stb")

log_for() { printf '%s/%s.log' "$LOG_DIR" "$(printf '%s' "${1#"$ROOT"/}" | tr '/' '_')"; }

# One file per call, so that xargs can run them side by side: check-web-subset.sh --one FILE
if [[ ${args[0]:-} == --one ]]; then
  log=$(log_for "${args[1]}")
  em++ "${EMXX_FLAGS[@]}" "${args[1]}" >"$log" 2>&1 || touch "$log.failed"
  exit 0
fi

if ! command -v em++ >/dev/null; then
  echo "web subset: em++ not found (Debian package emscripten; tools/install-deps.sh installs it)" >&2
  exit 1
fi

if [[ ${#args[@]} -gt 0 ]]; then
  files=("${args[@]}")
else
  mapfile -t files < <(find "$ROOT/engine" "$ROOT/game" -name '*.cpp' -type f 2>/dev/null | sort)
fi
if [[ ${#files[@]} -eq 0 ]]; then
  echo "web subset: no sources to check"
  exit 0
fi

mkdir -p "$INCLUDE_DIR"
for lib in glm nlohmann stb bullet; do
  ln -sfn "/usr/include/$lib" "$INCLUDE_DIR/$lib"
done
rm -rf "$LOG_DIR"
mkdir -p "$LOG_DIR"

jobs=$(nproc 2>/dev/null || echo 2)
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$jobs" "$ROOT/tools/check-web-subset.sh" --one

failed=0
for file in "${files[@]}"; do
  log=$(log_for "$file")
  if [[ -f "$log.failed" ]]; then
    failed=$((failed + 1))
    echo "web subset: FAILED ${file#"$ROOT"/}"
    grep -v "^em++: error: '" "$log" | head -n 20 | sed 's/^/    /'
  fi
done

if [[ $failed -gt 0 ]]; then
  echo "web subset: $failed of ${#files[@]} files do not compile for the web (full logs in ${LOG_DIR#"$ROOT"/})"
  exit 1
fi
echo "web subset: ${#files[@]} files ok"
