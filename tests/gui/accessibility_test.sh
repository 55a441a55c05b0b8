#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window as a screen reader sees it, through the accessibility bus: every control and
# every window beside the dialog has a name, none named by the value it shows, and a write to the
# virtual panel is made through accessibility actions alone, its outcome an alert; "Найти табло…"
# asks its question as a box a screen reader reads, and declined, asks no port.
# Usage: accessibility_test.sh TAVIK TAVIK_PANEL   (exit 77: cannot run here)
set -euo pipefail
tavik=$1 panel=$2
here=$(dirname "$0")

if [[ -z ${TAVIK_ON_BUS:-} ]]; then
  for tool in xvfb-run dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null ||
      { echo "$tool is needed (scripts/setup.sh installs it)"; exit 77; }
  done
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    { echo "python3-pyatspi is needed (scripts/setup.sh installs it)"; exit 77; }
  export TAVIK_ON_BUS=1 QT_QPA_PLATFORM=xcb
  exec xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
"$panel" --link "$work/port" >"$work/panel.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [[ -L $work/port ]] && break; sleep 0.05; done
[[ -L $work/port ]] || fail "the panel did not start"

# Both windows beside the dialog open at the start, as a technician left them.
mkdir -p "$work/config/tavik"
printf '[exchangeLog]\nopen=true\n[panelView]\nopen=true\n' >"$work/config/tavik/tavik.conf"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CONFIG_HOME="$work/config" \
  "$tavik" --port "$work/port" >"$work/tavik.log" 2>&1 &
pids+=($!)

/usr/bin/python3 "$here/accessibility_check.py" "$work/port" ||
  fail "$(cat "$work/tavik.log")"
grep -q 'units frame: layout stored' "$work/panel.log" || fail "the panel stored no layout"
echo "1 passed, 0 failed"
