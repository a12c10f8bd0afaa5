#!/usr/bin/env bash
# The browser test: builds the web page (tools/web.sh --build-only) and plays it in Debian's
# headless Chromium on a phone-sized touch screen (web/test/browser-test.js, playwright-core).
# Installs chromium and the test's npm packages when they are missing. Without a chromium that
# can be installed it prints "SKIPPED" and exits 0 (CTest counts it as skipped).
#
#   tests/web/run-browser-test.sh
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
TEST_DIR=$ROOT/web/test

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; elif command -v sudo >/dev/null; then sudo -n "$@"; else return 1; fi
}

install_packages() {
  echo "browser test: installing $*" >&2
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$@" >&2 ||
    { as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2 &&
      as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$@" >&2; }
}

if ! command -v chromium >/dev/null; then
  install_packages chromium || true
fi
if ! command -v chromium >/dev/null; then
  echo "browser: SKIPPED: chromium is not installed and cannot be installed (Debian package chromium)"
  exit 0
fi
if ! command -v npm >/dev/null; then
  install_packages npm
fi

"$ROOT/tools/web.sh" --build-only >&2

if [[ ! -f $TEST_DIR/node_modules/playwright-core/package.json ]]; then
  (cd "$TEST_DIR" && npm ci --no-audit --no-fund >&2)
fi
cd "$TEST_DIR"
exec node browser-test.js "$ROOT/build-web/site"
