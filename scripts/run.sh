#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds tavik and the virtual panel, starts the panel on a pseudo-terminal in the background and
# opens the window on it; the panel stops when the window closes. Extra arguments go to the window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tavik tavik-panel

workdir=$(mktemp -d "${TMPDIR:-/tmp}/tavik.XXXXXX")
port="$workdir/panel"
panel_pid=""
stop_panel() {
  if [[ -n $panel_pid ]]; then
    kill "$panel_pid" 2>/dev/null || true
    wait "$panel_pid" 2>/dev/null || true
  fi
  rm -rf "$workdir"
}
trap stop_panel EXIT
trap 'exit 130' INT TERM

# The panel shows in this terminal what its face would display and each frame it receives.
build/release/programs/panel/tavik-panel --link "$port" &
panel_pid=$!
for _ in $(seq 100); do
  [[ -L $port ]] && break
  kill -0 "$panel_pid" 2>/dev/null || { echo "run: the panel did not start" >&2; exit 1; }
  sleep 0.05
done
[[ -L $port ]] || { echo "run: the panel made no link at $port" >&2; exit 1; }

runner=()
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
  echo "run: no display found; running the window under xvfb-run -a" >&2
  runner=(xvfb-run -a)
fi
"${runner[@]}" build/release/programs/tavik --port "$port" "$@"
