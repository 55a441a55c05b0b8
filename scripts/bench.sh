#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the optimised program and runs every benchmark; each prints its figure as
# "name: measured / limit = ratio". Usage: scripts/bench.sh   (takes about seven minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
# The shipped window is measured on Xvfb with a window manager, driven by xdotool.
bash scripts/setup.sh xdotool openbox

benchmarks=(round_trip_bench network_round_trip_bench shipped_waits_bench cadence_bench window_stall_bench
            startup_bench port_list_bench layout_file_bench plant_bench)
cmake --preset release -DTAVIK_BUILD_BENCHMARKS=ON >/dev/null
cmake --build --preset release -j "$(nproc)" --target tavik-panel "${benchmarks[@]}"

export QT_QPA_PLATFORM=offscreen
# Qt's notes about the offscreen platform's missing runtime directory are noise here.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
cd build/release/bench
figures=()
for bench in "${benchmarks[@]}"; do
  echo "== $bench =="
  if [[ $bench == shipped_waits_bench ]]; then
    # The real window on a display of its own: Xvfb, and openbox managing it as a desktop would.
    output=$(QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
               bash -c 'openbox >/dev/null 2>&1 & sleep 1; exec "$0"' "./$bench")
  else
    output=$("./$bench")
  fi
  echo "$output"
  while IFS= read -r line; do figures+=("$line"); done < <(grep -E '^[^ ].*: .* / .* = [0-9.]+$' <<<"$output")
done
echo
echo "== figures (measured / limit = ratio) =="
printf '%s\n' "${figures[@]}"
