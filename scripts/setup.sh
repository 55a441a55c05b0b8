#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building, running and testing tavik need, and only what is missing.
# Usage: scripts/setup.sh [extra Debian packages...]
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-serialport-dev libqt6serialport6
  qt6-translations-l10n   # Qt's own dialogs, buttons and menus in Russian, as the window is
  qt6-svg-dev         # "Вид панели" saved as SVG (QSvgGenerator); printing is in qt6-base-dev
  nlohmann-json3-dev libcli11-dev   # layout files and the command-line tool
  fonts-liberation    # Liberation Serif: Times New Roman's metrics, for the dialog's proportions
  xvfb xauth          # a display for the window where the machine has none
  xdotool             # drives the real window in the test of its stop signals
  clang-format git    # the format check among the tests
  help2man            # the man pages, made from each program's --help
  locales             # a KOI8-R locale, made by a test of output in the terminal's charset
  lintian appstream desktop-file-utils   # the packaging tests: lintian, AppStream, desktop entry
  ser2net             # the serial device server the network ports' tests talk through
  tshark tcpdump      # captures read back with the panel's dissector, and a loopback capture
  at-spi2-core dbus-daemon python3-pyatspi   # the window read as a screen reader reads it
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Debian starts the ser2net service on install, serving /dev/ttyS0 and others on local TCP ports
# to every local user. The tests start their own ser2net; one installed here for them is not
# left serving the machine's ports. A ser2net that was there before is left as it was.
if [[ " ${missing[*]-} " == *" ser2net "* && -d /run/systemd/system ]]; then
  echo "setup: stopping the ser2net service Debian started (the tests run their own)"
  $sudo systemctl disable --now ser2net.service >/dev/null 2>&1 || true
fi
