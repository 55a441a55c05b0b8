#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (clang, the fuzz preset) and runs each for a bounded time or number
# of executions, starting from the seed corpus in fuzz/corpus/, as many at once as there are
# cores. Any crash, leak, sanitizer report, broken promise or hang fails the script; the input
# that caused it is left in build/fuzz/findings/. Each target's figures (executions, rate,
# coverage) are printed at the end.
# Usage: scripts/fuzz.sh [seconds per target] [target...]   (default 60 s, every target)
#        scripts/fuzz.sh --runs N [target...]               (each to N executions, e.g. 10000000)
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == --runs ]]; then
  budget=(-runs="${2:?--runs wants a count}")
  what="$2 executions"
  shift 2
else
  budget=(-max_total_time="${1:-60}")
  what="${1:-60} s"
  shift $(($# > 0 ? 1 : 0))
fi
bash scripts/setup.sh clang-14 libclang-rt-14-dev

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# The longest input each target is given: a reply or a stream of a few frames, for layout
# files twice the size limit the target sets, so that oversized and deeply nested files are met,
# and for the Telnet stream room for a few subnegotiations longer than the codec holds.
declare -A max_len=([read_reply_fuzzer]=1024 [read_dialog_fuzzer]=1024
                    [frame_reader_fuzzer]=1024 [panel_model_fuzzer]=1024
                    [layout_file_fuzzer]=16384 [telnet_fuzzer]=1024
                    [network_port_fuzzer]=1024)
# The slowest first, so that the others share out the remaining cores while it runs.
targets=(layout_file_fuzzer network_port_fuzzer read_dialog_fuzzer frame_reader_fuzzer
         panel_model_fuzzer read_reply_fuzzer telnet_fuzzer)
if (($# > 0)); then
  targets=("$@")
fi
build=build/fuzz
mkdir -p "$build/findings"

# Runs one target; its log is build/fuzz/findings/<target>.log.
run() {
  local target=$1
  # New inputs go to a scratch corpus; the committed seeds stay as they are.
  local work="$build/corpus/$target"
  mkdir -p "$work"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/fuzz/$target" "${budget[@]}" -error_exitcode=77 -timeout=10 \
    -rss_limit_mb=2048 -max_len="${max_len[$target]}" -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target-" "$work" "fuzz/corpus/$target" \
    >"$build/findings/$target.log" 2>&1
}

# One target a core: each runs alone on its core, so its rate is its own.
declare -A pid_of
for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= $(nproc))); do
    wait -n || true  # each target's outcome is taken from its own wait below
  done
  echo "== $target: $what =="
  run "$target" &
  pid_of[$target]=$!
done

failed=()
summary=()
for target in "${targets[@]}"; do
  log="$build/findings/$target.log"
  if wait "${pid_of[$target]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    cov=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\).*/\1 edges, \2 features/p')
    summary+=("$target: $runs executions, $rate/s, $cov")
  else
    echo "== $target failed; the end of its log:"
    tail -n 60 "$log"
    failed+=("$target")
  fi
done

printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "fuzz: FAILED: ${failed[*]} (inputs and logs in $build/findings/)"
  exit 1
fi
echo "fuzz: every target ran $what without a finding"
