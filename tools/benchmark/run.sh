#!/usr/bin/env bash
# make bench: the desktop window measured side by side with the same page in Chromium,
# the window's idle cost, the look of the software floor against "high" (SSIM and mean
# luminance, pictures in build-bench/look/), the Node frame benchmark and the asset benchmark.
#
#   tools/benchmark/run.sh [build dir]      (the build dir holds quentora-bench)
#
# BENCH_ONLY picks parts, space or comma separated: side idle look node assets (default all).
# Knobs (defaults): BENCH_RUNS (3), BENCH_SECONDS (90), BENCH_EARLY_SECONDS (30),
# BENCH_LEVELS ("low medium high uhigh"), BENCH_SETTLE_SECONDS (15),
# BENCH_LEVEL_SECONDS (30), BENCH_IDLE_SECONDS (60).
#
# The desktop side is the app's own shell around the metered build of the page (a frame
# counter on the console), built into build-bench/; the shipped build has no counter.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
BUILD_DIR=${1:-build}
BENCH_DIR="$ROOT/build-bench"
WINDOW="$BENCH_DIR/host/quentora-console"
PARTS=" ${BENCH_ONLY:-side idle look node assets} "
PARTS=${PARTS//,/ }
wants() { [[ $PARTS == *" $1 "* ]]; }

run_logged() { # run_logged <log> <command...>: quiet unless it fails
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { tail -n 40 "$log"; echo "failed: $*"; return 1; }
}

print_estimate() {
  node --input-type=module -e "
    import { benchConfig, idleSeconds, lookSeconds, sideBySideSeconds } from './tools/benchmark/lib/config.js';
    const c = benchConfig();
    const parts = ' $PARTS ';
    let s = 60; // builds, the Node and asset benchmarks
    if (parts.includes(' side ')) s += sideBySideSeconds(c);
    if (parts.includes(' idle ')) s += idleSeconds(c);
    if (parts.includes(' look ')) s += lookSeconds();
    console.log('estimated time: about ' + Math.ceil(s / 60) + ' min (parts:' + parts.trimEnd() + ')');"
}

build_bench_window() {
  mkdir -p "$BENCH_DIR"
  echo "== metered page and window into $BENCH_DIR"
  run_logged "$BENCH_DIR/page.log" \
    npx vite build --mode meter --outDir "$BENCH_DIR/page" --emptyOutDir
  run_logged "$BENCH_DIR/host-configure.log" cmake -S tools/benchmark/host -B "$BENCH_DIR/host" \
    -DCMAKE_BUILD_TYPE=Release -DQUENTORA_DIST_DIR="$BENCH_DIR/page"
  run_logged "$BENCH_DIR/host-build.log" \
    cmake --build "$BENCH_DIR/host" --target quentora-console -j "${JOBS:-2}"
  if grep -q 'quentoraMeter' dist/assets/*.js 2>/dev/null; then
    echo "dist/ carries the page meter: rebuild the shipped page with npm run build"
    return 1
  fi
}

print_estimate
if wants side || wants idle || wants look; then build_bench_window; fi
if wants side; then
  echo "== side by side: desktop window and Chromium"
  node tools/benchmark/sideBySide.js "$WINDOW" "$BENCH_DIR/page"
fi
if wants idle; then
  echo "== idle"
  node tools/benchmark/idle.js "$WINDOW"
fi
if wants look; then
  echo "== the floor's look against \"high\" (pictures in $BENCH_DIR/look)"
  BENCH_LOOK_DIR="$BENCH_DIR/look" node tools/benchmark/look.js "$BENCH_DIR/page" "$WINDOW"
fi
if wants node; then
  echo "== npm run bench"
  npm run --silent bench
fi
if wants assets; then
  echo "== $BUILD_DIR/quentora-bench"
  if [[ -x $BUILD_DIR/quentora-bench ]]; then
    "$BUILD_DIR/quentora-bench"
  else
    echo "not built (needs libbenchmark-dev at configure time)"
  fi
fi
