#!/usr/bin/env bash
# Installs the Debian packages the project needs that are not installed yet.
# The one place that lists them; ./run calls this before every build.
set -euo pipefail

PACKAGES=(
  # build tools
  cmake ninja-build g++ pkg-config
  # libraries
  libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # HTTPS delivery of analytics and the remote configuration (desktop)
  libcurl4-openssl-dev
  # the local HTTPS endpoint of the delivery tests
  openssl python3
  # sound on the desktop (OpenAL Soft)
  libopenal-dev
  # desktop window and GL (Mesa's software renderer, a virtual X server for headless runs)
  libglfw3-dev libgles-dev libegl-dev libgl1-mesa-dri xvfb xauth mesa-utils
  # text: the font and the tool that cuts it down to the characters the game shows
  fonts-wqy-microhei fonttools
  # fuzz lane: clang with the libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # web build and the web-subset check (dpkg-dev fetches Bullet's source for the web build)
  emscripten dpkg-dev
  # the brotli copies the web page is served with
  brotli
  # browser test of the web build
  chromium
)

is_installed() {
  [[ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" == "installed" ]]
}

missing=()
for pkg in "${PACKAGES[@]}"; do
  is_installed "$pkg" || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}" >&2
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null; then
    sudo=(sudo)
  else
    echo "install-deps: not root and no sudo; install these packages by hand: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
