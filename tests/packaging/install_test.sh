#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# install: installs the build into a scratch prefix and checks where things land and that the
#          desktop entry and the AppStream metainfo pass their validators.
# deb:     packs the three Debian packages, holds each to lintian --pedantic (no error, no
#          warning), checks their dependencies, then installs each on its own, runs its program's
#          --help and man page, and removes it again. Needs root; skipped (77) otherwise.
# Usage: install_test.sh install|deb BUILD_DIR SOURCE_DIR VERSION PROGRAM...
set -euo pipefail
mode=$1 build=$2 source=$3 version=$4
shift 4
programs=("$@")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavik_packaging.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# What each package holds besides its program, its man page and its documents.
declare -A extras=(
  [tavik]="share/applications/tavik.desktop share/metainfo/org.tavik_project.tavik.metainfo.xml
           share/icons/hicolor/scalable/apps/tavik.svg"
  [tavik-cli]="share/bash-completion/completions/tavik-cli share/doc/tavik-cli/examples/pellan.json
               ${TAVIK_WIRESHARK_PLUGINS:?}/tavik.lua"
  [tavik-panel]=""
)
for icon in "$source"/gui/icons/icon128_*.png; do
  size=${icon##*icon128_}
  size=${size%.png}
  extras[tavik]+=" share/icons/hicolor/${size}x${size}/apps/tavik.png"
done
files_of() {
  local program=$1
  echo "bin/$program share/man/man1/$program.1.gz share/doc/$program/copyright"
  echo "share/doc/$program/changelog.gz share/doc/$program/changelog.Debian.gz ${extras[$program]}"
}

# The program answers --help and --version with no display at all.
check_help() {
  local binary=$1 program
  program=$(basename "$binary")
  local help
  help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" --help) ||
    fail "$program --help failed"
  grep -q "^Usage: $program " <<<"$help" || fail "$program --help: no usage line: $help"
  local shown
  shown=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" --version) ||
    fail "$program --version failed"
  [[ $shown == "$program $version" ]] || fail "$program --version printed '$shown'"
}

case $mode in
  install)
    cmake --install "$build" --prefix "$scratch/usr" >/dev/null
    for program in "${programs[@]}"; do
      for path in $(files_of "$program"); do
        [[ -e $scratch/usr/$path ]] || fail "$program: missing $path"
      done
      [[ -x $scratch/usr/bin/$program ]] || fail "bin/$program is not executable"
      check_help "$scratch/usr/bin/$program"
    done
    desktop-file-validate "$scratch/usr/share/applications/tavik.desktop" ||
      fail "the desktop entry does not validate"
    appstreamcli validate --no-net --pedantic \
      "$scratch/usr/share/metainfo/org.tavik_project.tavik.metainfo.xml" ||
      fail "the AppStream metainfo does not validate"
    ;;
  deb)
    [[ $(id -u) -eq 0 ]] || { echo "SKIP: installing packages needs root"; exit 77; }
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >/dev/null
    mapfile -t debs < <(ls "$scratch"/*.deb)
    [[ ${#debs[@]} -eq ${#programs[@]} ]] || fail "expected ${#programs[@]} packages: ${debs[*]}"

    # One run of the tests at a time may install these packages on this machine.
    exec 9>"${TMPDIR:-/tmp}/tavik_packaging_test.lock"
    flock 9
    apt=(apt-get -qq -y -o DPkg::Lock::Timeout=300 --no-install-recommends)
    for program in "${programs[@]}"; do
      deb=$(ls "$scratch/${program}_"*.deb) || fail "no package for $program"
      echo "== $(basename "$deb")"
      [[ $(dpkg-deb -f "$deb" Package) == "$program" ]] || fail "$deb is not $program"

      lintian --pedantic --display-info --fail-on error,warning "$deb" ||
        fail "lintian finds errors or warnings in $program"

      contents=$(dpkg-deb -c "$deb")
      for path in $(files_of "$program"); do
        grep -q "\./usr/$path\$" <<<"$contents" || fail "$program lacks /usr/$path"
      done

      # Depends is dpkg-shlibdeps' alone (each package named once), plus what the window loads at
      # run time: the platform plugins and Qt's Russian translations.
      depends=$(dpkg-deb -f "$deb" Depends)
      names=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ *([^ (]+).*/\1/')
      [[ -z $(sort <<<"$names" | uniq -d) ]] || fail "$program names a dependency twice: $depends"
      case $program in
        tavik) wanted="libqt6widgets6 libqt6serialport6 qt6-qpa-plugins qt6-translations-l10n" unwanted="" ;;
        tavik-cli) wanted="libqt6core6 libqt6serialport6" unwanted="libqt6gui6 libqt6widgets6" ;;
        tavik-panel) wanted="libstdc++6" unwanted="libqt6core6" ;;
      esac
      for name in $wanted; do
        grep -qx "$name" <<<"$names" || fail "$program does not depend on $name: $depends"
      done
      # Nothing it pulls in, however deep, brings what it must run without.
      closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
        --no-breaks --no-replaces --no-enhances $names 2>/dev/null | sed -n 's/^\([^ <]\+\)$/\1/p')
      for name in $unwanted; do
        ! grep -qx "$name" <<<"$closure" || fail "$program pulls in $name: $depends"
      done

      # Installed on its own, it runs, shows its man page, and goes again without a trace.
      dpkg --purge tavik tavik-cli tavik-panel >/dev/null 2>&1 || true
      "${apt[@]}" install "$deb" >/dev/null || fail "$program does not install"
      check_help "/usr/bin/$program"
      if [[ $program != tavik ]]; then
        ! ldd "/usr/bin/$program" | grep -E "libQt6(Gui|Widgets)" || fail "$program loads the Qt GUI"
      fi
      # Its dissector is where tshark loads Lua plugins without being told.
      if [[ $program == tavik-cli ]]; then
        tshark -G plugins 2>/dev/null | grep -q "tavik.lua.*/usr/$TAVIK_WIRESHARK_PLUGINS/tavik.lua" ||
          fail "tshark does not load tavik.lua from /usr/$TAVIK_WIRESHARK_PLUGINS"
      fi
      [[ $(man -w "$program") == "/usr/share/man/man1/$program.1.gz" ]] ||
        fail "man $program finds no page"
      MANWIDTH=80 man "$program" 2>/dev/null | grep -q "^NAME" || fail "man $program shows no NAME"
      installed=$(dpkg -L "$program")
      "${apt[@]}" purge "$program" >/dev/null || fail "$program does not remove"
      while IFS= read -r path; do
        [[ -d $path || ! -e $path ]] || fail "$path stays after $program is removed"
      done <<<"$installed"
    done
    ;;
  *) fail "unknown mode $mode" ;;
esac
echo "ok: ${programs[*]}"
