#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (clang, the fuzz preset) and runs each for a bounded time, starting
# from the seed corpus in fuzz/corpus/. Any crash, leak, sanitizer report, broken promise or hang
# fails the script; the input that caused it is left in build/fuzz/findings/.
# Usage: tools/fuzz.sh [seconds per target]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash tools/setup.sh clang-14 libclang-rt-14-dev

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

targets=(read_reply_fuzzer read_dialog_fuzzer frame_reader_fuzzer layout_file_fuzzer)
build=build/fuzz
mkdir -p "$build/findings"
failed=()
for target in "${targets[@]}"; do
  echo "== $target: ${seconds} s =="
  # New inputs go to a scratch corpus; the committed seeds stay as they are.
  work="$build/corpus/$target"
  mkdir -p "$work"
  log="$build/findings/$target.log"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/fuzz/$target" -max_total_time="$seconds" -error_exitcode=77 -timeout=10 \
      -rss_limit_mb=2048 -max_len=1024 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$target-" "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E "^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)|^#[0-9]+.*DONE" \
      "$log" || true
  else
    tail -n 60 "$log"
    failed+=("$target")
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: FAILED: ${failed[*]} (inputs and logs in $build/findings/)"
  exit 1
fi
echo "fuzz: every target ran ${seconds} s without a finding"
