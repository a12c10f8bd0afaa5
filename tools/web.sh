#!/usr/bin/env bash
# The browser build: the game compiled to WebAssembly (WebGL2, touch, progress kept in the
# browser's IndexedDB), served from this machine.
#
#   tools/web.sh                 build, then serve on http://127.0.0.1:PORT/ until stopped
#   tools/web.sh --build-only    just build
#   tools/web.sh --port N        serve on port N (default 8080, or $WEB_PORT)
#   tools/web.sh --no-render     leave the renderer out (the page shows a plain colour)
#
# Everything goes into build-web/ (git-ignored):
#   bullet/        Bullet's source, Debian's source package (apt-get source bullet), and its
#                  three single-file sources compiled once with em++ (kept between builds)
#   obj/           object files of engine/, game/, render/, app/common/ and app/web/ (rebuilt when changed)
#   site/          the page: index.html, game.js, game.wasm, game.data (content/ and the font), each
#                  with a brotli (.br) and a gzip (.gz) copy that tools/web-server.py serves
# Compiling is driven by a generated Ninja file, so rebuilds only compile what changed.
# Every object file is linked directly (no archives): component types register themselves
# from static initialisers that an archive would drop.
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=${WEB_BUILD_DIR:-$ROOT/build-web}
SITE=$OUT/site
PORT=${WEB_PORT:-8080}
BUILD_ONLY=0
WITH_RENDERER=1
export NODE_PATH=/usr/share/nodejs

while [[ $# -gt 0 ]]; do
  case $1 in
    --build-only) BUILD_ONLY=1 ;;
    --port) PORT=${2:?--port needs a number}; shift ;;
    --no-render) WITH_RENDERER=0 ;;
    -h | --help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web: unknown option $1 (see tools/web.sh --help)" >&2; exit 2 ;;
  esac
  shift
done

say() { echo "web: $*" >&2; }

as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    say "not root and no sudo; run this by hand: $*"
    exit 1
  fi
}

need_package() {
  local pkg=$1
  [[ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null)" == installed ]] && return 0
  say "installing $pkg"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$pkg" >&2
}

# Bullet's source from Debian's source package. apt needs a deb-src entry: a copy of the
# system's deb stanzas with "Types: deb-src", in a file of its own.
fetch_bullet_source() {
  local dir=$OUT/bullet
  if compgen -G "$dir/bullet-*/src/btBulletDynamicsAll.cpp" >/dev/null; then return 0; fi
  need_package dpkg-dev
  if ! apt-cache showsrc bullet 2>/dev/null | grep -q '^Package: bullet'; then
    local system=/etc/apt/sources.list.d/debian.sources
    local extra=/etc/apt/sources.list.d/debian-src.sources
    if [[ ! -f $extra ]]; then
      if [[ ! -f $system ]]; then
        say "no $system to copy a deb-src entry from; add a deb-src line for Debian by hand"
        exit 1
      fi
      say "adding a deb-src entry ($extra)"
      sed 's/^Types:.*/Types: deb-src/' "$system" | as_root tee "$extra" >/dev/null
    fi
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
  fi
  mkdir -p "$dir"
  say "fetching Bullet's source package"
  (cd "$dir" && apt-get source -q bullet >&2)
  if ! compgen -G "$dir/bullet-*/src/btBulletDynamicsAll.cpp" >/dev/null; then
    say "Bullet's source package has no src/btBulletDynamicsAll.cpp"
    exit 1
  fi
}

if ! command -v em++ >/dev/null; then
  say "em++ not found (Debian package emscripten; tools/install-deps.sh installs it)"
  exit 1
fi
need_package ninja-build
fetch_bullet_source
BULLET_SRC=$(compgen -G "$OUT/bullet/bullet-*/src" | head -n 1)

# Library headers through a folder of symlinks: -I/usr/include would mix glibc's headers into
# emscripten's libc.
INCLUDE_DIR=$OUT/include
mkdir -p "$INCLUDE_DIR" "$SITE" "$OUT/link"
for lib in glm nlohmann stb; do ln -sfn "/usr/include/$lib" "$INCLUDE_DIR/$lib"; done
ln -sfn "$BULLET_SRC" "$INCLUDE_DIR/bullet"

# The game font, cut to the characters the game shows (as the native build does).
FONT=$OUT/package/game-font.ttf
mkdir -p "$OUT/package"
if [[ ! -s $FONT || -n $(find "$ROOT/content" "$ROOT/game" "$ROOT/tools/make-font.sh" -newer "$FONT" \
  \( -name '*.json' -o -name '*.h' -o -name '*.cpp' -o -name '*.sh' \) -print -quit 2>/dev/null) ]]; then
  say "cutting the game font"
  "$ROOT/tools/make-font.sh" "$FONT" || say "no game font: the page shows no text"
fi

# The renderer comes in when it exists (render/SceneRenderer.h).
[[ -f $ROOT/render/SceneRenderer.h ]] || WITH_RENDERER=0
FOLDERS=(engine game app/common app/web)
[[ $WITH_RENDERER -eq 1 ]] && FOLDERS+=(render)
mapfile -t SOURCES < <(cd "$ROOT" && find "${FOLDERS[@]}" -name '*.cpp' -type f 2>/dev/null | sort)

COMMON_FLAGS="-std=c++20 -O2 -fexceptions -DGLM_FORCE_XYZW_ONLY -DGLM_ENABLE_EXPERIMENTAL -DWEB_WITH_RENDERER=$WITH_RENDERER"
INCLUDES="-I$ROOT -I$ROOT/engine/compat -I$INCLUDE_DIR -I$INCLUDE_DIR/bullet -I$INCLUDE_DIR/stb"
LINK_FLAGS=(-O2 -fexceptions
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_web_http_done,_web_ad_ended,_web_stores_taken,_web_probe,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=FS,ccall
  -lidbfs.js
  -lopenal
  --js-library "$ROOT/web/library_web.js"
  --pre-js "$ROOT/web/pre.js"
  --preload-file "$ROOT/content@/content")
[[ -s $FONT ]] && LINK_FLAGS+=(--preload-file "$FONT@/game-font.ttf")

# The Ninja file: one compile edge per source (with its header dependencies), Bullet's three
# sources, one link edge.
NINJA=$OUT/build.ninja
{
  echo "# Generated by tools/web.sh; do not edit."
  echo "cxxflags = $COMMON_FLAGS $INCLUDES -Wall -Wextra -Wno-unused-parameter"
  echo "bulletflags = -std=c++17 -O2 -fexceptions -w -I$BULLET_SRC"
  echo "rule cxx"
  echo "  command = em++ \$cxxflags -MMD -MF \$out.d -c \$in -o \$out"
  echo "  depfile = \$out.d"
  echo "  deps = gcc"
  echo "  description = em++ \$in"
  echo "rule bullet"
  echo "  command = em++ \$bulletflags -c \$in -o \$out"
  echo "  description = em++ (Bullet) \$in"
  echo "rule link"
  echo "  command = em++ \$in -o \$target \$linkflags"
  echo "  description = linking the page"
  objects=()
  for part in LinearMath BulletCollision BulletDynamics; do
    obj=$OUT/bullet/obj/bt${part}All.o
    echo "build $obj: bullet $BULLET_SRC/bt${part}All.cpp"
    objects+=("$obj")
  done
  for src in "${SOURCES[@]}"; do
    obj=$OUT/obj/${src%.cpp}.o
    echo "build $obj: cxx $ROOT/$src"
    objects+=("$obj")
  done
  # The link depends on what gets packaged and glued in, not only on the objects.
  implicit=("$ROOT/web/pre.js" "$ROOT/web/library_web.js" "$OUT/content.stamp")
  [[ -s $FONT ]] && implicit+=("$FONT")
  # Linked into link/ and copied to site/ only when it worked: a failed link leaves the last page.
  printf 'build %s %s %s: link %s | %s\n' "$OUT/link/game.js" "$OUT/link/game.wasm" "$OUT/link/game.data" \
    "${objects[*]}" "${implicit[*]}"
  printf '  target = %s\n' "$OUT/link/game.js"
  printf '  linkflags = %s\n' "${LINK_FLAGS[*]}"
} >"$NINJA.tmp"
mv "$NINJA.tmp" "$NINJA"

# A stamp that changes whenever any content file changes, so the package is rebuilt.
STAMP=$OUT/content.stamp
listing=$(cd "$ROOT" && find content -type f -printf '%p %s %T@\n' | sort | md5sum)
if [[ ! -f $STAMP || $(cat "$STAMP") != "$listing" ]]; then echo "$listing" >"$STAMP"; fi

say "building into ${OUT#"$ROOT"/}/"
ninja -C "$OUT" -f build.ninja ${JOBS:+-j "$JOBS"} >&2

# Copied with their times, so that their compressed copies are only made again when they change.
cp -p "$OUT/link/game.js" "$OUT/link/game.wasm" "$OUT/link/game.data" "$SITE/"
[[ -f $ROOT/web/favicon.svg ]] && cp "$ROOT/web/favicon.svg" "$SITE/"

# Brotli and gzip copies next to each file, served in its place to browsers that take them
# (tools/web-server.py).
if ! command -v brotli >/dev/null; then
  say "brotli not found (Debian package brotli; tools/install-deps.sh installs it)"
  exit 1
fi
compress() {
  local file=$SITE/$1
  if [[ ! -f $file.br || $file -nt $file.br ]]; then brotli -q 11 -f -o "$file.br" "$file"; fi
  if [[ ! -f $file.gz || $file -nt $file.gz ]]; then gzip -9 -n -c "$file" >"$file.gz"; fi
}
for f in game.js game.wasm game.data; do compress "$f"; done

# The page learns the sizes of what it downloads from the build: its progress bar counts every
# byte of the three files, each weighed by its compressed size (what the network carries).
sizes=""
for f in game.js game.wasm game.data; do
  sizes+="\"$f\": [$(stat -c %s "$SITE/$f"), $(stat -c %s "$SITE/$f.br")], "
done
sed "s|/\*SIZES\*/|${sizes%, }|" "$ROOT/web/index.html" >"$SITE/index.html.tmp"
cmp -s "$SITE/index.html.tmp" "$SITE/index.html" 2>/dev/null || mv "$SITE/index.html.tmp" "$SITE/index.html"
rm -f "$SITE/index.html.tmp"
compress index.html

# Sizes of what a phone downloads.
total_raw=0
total_gz=0
total_br=0
for f in index.html game.js game.wasm game.data; do
  raw=$(stat -c %s "$SITE/$f")
  gz=$(stat -c %s "$SITE/$f.gz")
  br=$(stat -c %s "$SITE/$f.br")
  total_raw=$((total_raw + raw))
  total_gz=$((total_gz + gz))
  total_br=$((total_br + br))
  printf 'web: %-10s %9d bytes, %9d gzip, %9d brotli\n' "$f" "$raw" "$gz" "$br"
done
printf 'web: %-10s %9d bytes, %9d gzip, %9d brotli (%s MB brotli; goal: 1 MB or less)\n' total "$total_raw" \
  "$total_gz" "$total_br" "$(awk -v b="$total_br" 'BEGIN { printf "%.2f", b / 1048576 }')"

[[ $BUILD_ONLY -eq 1 ]] && exit 0

# pyenv's python3 serves as well as the system's.
PYTHON=$(command -v python3 || echo /usr/bin/python3)
echo "web: serving http://127.0.0.1:$PORT/ (Ctrl-C stops)"
exec "$PYTHON" "$ROOT/tools/web-server.py" --port "$PORT" --dir "$SITE"
