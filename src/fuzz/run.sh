#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time and reports,
# per target, the executions run and the crashes found.
#
#   src/fuzz/run.sh <fuzz build dir> [seconds per target, default 60]
#
# Each target first runs once over every input that once found a fault
# (src/fuzz/regressions/<target>: inputs too slow to breed from), then fuzzes
# from its committed seeds (src/fuzz/corpus/<target>) plus what earlier runs in
# the same build dir found. A crash, leak, time-out, out-of-memory or sanitizer
# report fails the run; its input is kept in <build dir>/fuzz-findings/ and,
# once fixed, belongs in the committed seeds or regressions.
set -uo pipefail

BUILD_DIR=${1:?usage: src/fuzz/run.sh <fuzz build dir> [seconds]}
SECONDS_EACH=${2:-60}
HERE=$(cd "$(dirname "$0")" && pwd)
TARGETS=(request_path asset_provider)
# Longest input each target is given: request paths a little past the longest
# the host accepts; streams as long as the longest seed.
declare -A MAX_LEN=([request_path]=1200 [asset_provider]=8600)

[[ $SECONDS_EACH =~ ^[1-9][0-9]*$ ]] || { echo "seconds must be a positive whole number"; exit 2; }

failed=0
passed=0
total=0
for target in "${TARGETS[@]}"; do
  exe="$BUILD_DIR/quentora-fuzz-$target"
  corpus="$BUILD_DIR/fuzz-corpus/$target"
  findings="$BUILD_DIR/fuzz-findings/$target"
  log="$BUILD_DIR/fuzz-$target.log"
  mkdir -p "$corpus" "$findings"
  : >"$log"
  if [[ ! -x $exe ]]; then
    echo "$target: FAIL, $exe is missing"
    failed=$((failed + 1))
    continue
  fi
  options=(-max_total_time="$SECONDS_EACH" -max_len="${MAX_LEN[$target]}" -timeout=10
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/")
  [[ -f $HERE/$target.dict ]] && options+=(-dict="$HERE/$target.dict")
  before=$(find "$findings" -type f | wc -l)
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
  status=0
  regressions=()
  [[ -d $HERE/regressions/$target ]] && mapfile -t regressions < <(find "$HERE/regressions/$target" -type f)
  if ((${#regressions[@]} > 0)); then
    "$exe" -rss_limit_mb=2048 -artifact_prefix="$findings/" "${regressions[@]}" >"$log" 2>&1 || status=$?
  fi
  # New inputs go to the first folder; the committed seeds are only read.
  if ((status == 0)); then
    "$exe" "${options[@]}" "$corpus" "$HERE/corpus/$target" >>"$log" 2>&1 || status=$?
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  executions=${executions:-0}
  crashes=$(($(find "$findings" -type f | wc -l) - before))
  reports=$(grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: ' "$log")
  reports=${reports:-0}
  total=$((total + executions))
  inputs=$(find "$corpus" "$HERE/corpus/$target" -type f | wc -l)
  if ((status != 0 || crashes > 0 || reports > 0)); then
    failed=$((failed + 1))
    echo "$target: FAIL, $executions executions, $crashes crashes (exit status $status, corpus $inputs inputs)"
    grep -m 5 -E 'ERROR:|runtime error:|SUMMARY:|fault:|Test unit written' "$log" | sed 's/^/  /'
    echo "  log: $log"
  else
    passed=$((passed + 1))
    echo "$target: $executions executions, 0 crashes in ${SECONDS_EACH} s (corpus $inputs inputs)"
  fi
done
echo "fuzz: $total executions in all"
echo "$passed passed, $failed failed"
((failed == 0))
