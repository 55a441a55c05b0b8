#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix, or packs it as a .deb, and checks where things land.
# Usage: install_test.sh install|deb BUILD_DIR SOURCE_DIR PROGRAM...
set -euo pipefail
mode=$1 build=$2 source=$3
shift 3
programs=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

expected=(share/applications/tavik.desktop)
for program in "${programs[@]}"; do expected+=("bin/$program"); done
for icon in "$source"/res/icons/icon128_*.png; do
  [[ -e $icon ]] || continue
  size=${icon##*icon128_}
  size=${size%.png}
  expected+=("share/icons/hicolor/${size}x${size}/apps/tavik.png")
done

case $mode in
  install)
    cmake --install "$build" --prefix "$scratch/usr" >/dev/null
    for path in "${expected[@]}"; do
      [[ -e $scratch/usr/$path ]] || fail "missing $path"
    done
    for program in "${programs[@]}"; do
      [[ -x $scratch/usr/bin/$program ]] || fail "bin/$program is not executable"
    done
    # The installed tool runs on its own.
    "$scratch/usr/bin/tavik-cli" --version | grep -q . || fail "tavik-cli --version printed nothing"
    ;;
  deb)
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >/dev/null
    deb=$(ls "$scratch"/*.deb)
    contents=$(dpkg-deb -c "$deb")
    for path in "${expected[@]}"; do
      grep -q "\./usr/$path\$" <<<"$contents" || fail "the package lacks /usr/$path"
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 qt6-qpa-plugins; do
      grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
    done
    ;;
  *) fail "unknown mode $mode" ;;
esac
echo "ok: ${#expected[@]} files"
