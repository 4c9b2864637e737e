#!/usr/bin/env bash
# The browser version's figures (README, "Performance"): builds it into build-web/ first.
#   scripts/measure-web.sh        RUNS=5 rounds, MEASURE_SECONDS=10 of playing and of paused in each
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build-only >/dev/null
. web/build-env.sh
cd tests/web
[ -d node_modules ] || npm ci --no-audit --no-fund >/dev/null
node measure.mjs ../../build-web "${RUNS:-5}" "${MEASURE_SECONDS:-10}"
