#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the optimised program and runs every benchmark; each prints its figure as
# "name: measured / limit = ratio". Usage: tools/bench.sh   (takes about a minute and a half)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

benchmarks=(round_trip_bench wait_cpu_bench cadence_bench window_stall_bench startup_bench
            port_list_bench layout_file_bench)
cmake --preset release -DTAVIK_BUILD_BENCHMARKS=ON >/dev/null
cmake --build --preset release -j "$(nproc)" --target tavik-panel "${benchmarks[@]}"

export QT_QPA_PLATFORM=offscreen
# Qt's notes about the offscreen platform's missing runtime directory are noise here.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
cd build/release/bench
figures=()
for bench in "${benchmarks[@]}"; do
  echo "== $bench =="
  output=$("./$bench")
  echo "$output"
  while IFS= read -r line; do figures+=("$line"); done < <(grep -E '^[^ ].*: .* / .* = [0-9.]+$' <<<"$output")
done
echo
echo "== figures (measured / limit = ratio) =="
printf '%s\n' "${figures[@]}"
