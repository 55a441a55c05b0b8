#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window on an X display of its own, stopped by SIGTERM in the middle of a write to a
# panel that answers late: it ends by that signal at once, and leaves the port as it found it
# (line settings and exclusive-use flag), so that the next run works.
# Usage: window_stop_signal_test.sh TAVIK TAVIK_PANEL TAVIK_CLI   (exit 77: cannot run here)
set -euo pipefail
tavik=$1 panel=$2 cli=$3

if [[ -z ${TAVIK_ON_DISPLAY:-} ]]; then
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null ||
    { echo "xvfb-run and xdotool are needed (scripts/setup.sh installs them)"; exit 77; }
  export TAVIK_ON_DISPLAY=1 QT_QPA_PLATFORM=xcb
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

work=$(mktemp -d)
panel_pid=""
cleanup() {
  [[ -n $panel_pid ]] && kill "$panel_pid" 2>/dev/null && wait "$panel_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$panel" --late 3000 --link "$work/port" >"$work/panel.log" 2>&1 &
panel_pid=$!
for _ in $(seq 200); do [[ -L $work/port ]] && break; sleep 0.05; done
[[ -L $work/port ]] || fail "the panel did not start"
terminal=$(readlink "$work/port")
before=$(stty -g -F "$terminal")

XDG_CONFIG_HOME="$work/config" "$tavik" --port "$work/port" >"$work/tavik.log" 2>&1 &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
[[ -n $window ]] || fail "the window did not show"
# The port list has the focus: its last entry is the panel, and the next control is "Запись".
xdotool windowfocus --sync "$window" key End Tab space
for _ in $(seq 200); do grep -q '^<- ' "$work/panel.log" && break; sleep 0.05; done
grep -q '^<- ' "$work/panel.log" || fail "no frame reached the panel"
[[ $(stty -g -F "$terminal") != "$before" ]] || fail "the write did not set the line"

start=$(date +%s%N)
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
took_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "the window ended with status $status after $took_ms ms"
(( status == 143 )) || fail "not ended by SIGTERM: $(cat "$work/tavik.log")"
(( took_ms < 2000 )) || fail "the wait went on after the signal"
[[ $(stty -g -F "$terminal") == "$before" ]] || fail "the line settings were not put back"
[[ ! -e $work/config/tavik/recovery.json ]] || fail "kept work that was never composed"
"$cli" read --port "$work/port" >"$work/read.json" || fail "the next run did not work"
grep -q '"converter"' "$work/read.json" || fail "the next run read no layout"
echo "1 passed, 0 failed"
