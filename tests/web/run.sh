#!/usr/bin/env bash
# The browser test of the web build: installs playwright-core from npm once
# (no browser download: the test starts Debian's chromium), then runs
# web.test.mjs with node's test runner against the page in BUILD (default
# build-web). Screenshots, console lines and figures go to BUILD/test-web/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build-web}" && pwd)
cd "$here"
if [ ! -d node_modules/playwright-core ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
KIVVO_WEB_BUILD="$build" node --test web.test.mjs
