#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times tavik-cli scan as it ships over 8, 32 and 128 virtual panels on pseudo-terminals, half of
# them silent, and prints for each its wall time against the wait plus half a second, and its peak
# memory. Usage: scripts/bench_scan.sh [WAIT_MS]   (default 1000; takes about a minute)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh time
wait_ms=${1:-1000}
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tavik-cli tavik-panel >/dev/null
cli=build/release/programs/cli/tavik-cli
panel=build/release/programs/panel/tavik-panel

workdir=$(mktemp -d "${TMPDIR:-/tmp}/tavik-scan-bench.XXXXXX")
pids=()
stop_panels() {
  ((${#pids[@]})) && kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$workdir"
}
trap stop_panels EXIT

echo "open files allowed: $(ulimit -n); jobs: 16 (tavik-cli scan --jobs)"
for count in 8 32 128; do
  ports=()
  for ((i = 0; i < count; i++)); do
    link="$workdir/panel-$count-$i"
    options=(--line-rate)
    ((i % 2)) && options+=(--silent)
    "$panel" --link "$link" "${options[@]}" >/dev/null 2>&1 &
    pids+=($!)
    ports+=("$link")
  done
  for link in "${ports[@]}"; do
    for _ in $(seq 200); do [[ -L $link ]] && break; sleep 0.02; done
  done
  for jobs in 16 "$count"; do
    # Wall seconds and the most memory held at once, as the system counts them.
    /usr/bin/time -f '%e %M' -o "$workdir/time" "$cli" scan --jobs "$jobs" --wait "$wait_ms" \
      "${ports[@]}" >"$workdir/out" || true
    read -r wall peak <"$workdir/time"
    found=$(grep -c ': panel: ' "$workdir/out" || true)
    silent=$(grep -c ': silent: ' "$workdir/out" || true)
    limit=$(awk -v w="$wait_ms" 'BEGIN { printf "%.2f", w / 1000 + 0.5 }')
    ratio=$(awk -v a="$wall" -v b="$limit" 'BEGIN { printf "%.2f", a / b }')
    echo "scan of $count ports, --jobs $jobs ($found panels, $silent silent):" \
         "${wall} s / ${limit} s = $ratio; peak memory $((peak / 1024)) MiB"
    [[ $jobs == "$count" ]] && break
  done
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  pids=()
done
