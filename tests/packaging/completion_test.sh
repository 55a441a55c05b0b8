#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tavik-cli's bash completion: what it offers after each kind of word, in a folder of its own.
# Usage: completion_test.sh COMPLETION_SCRIPT
set -uo pipefail
source "$1" || { echo "FAIL: $1 does not load"; exit 1; }
complete -p tavik-cli >/dev/null || { echo "FAIL: nothing completes tavik-cli"; exit 1; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/tavik_completion.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/sub"
touch "$dir/pellan.json" "$dir/notes.txt" "$dir/read.pcapng"
cd "$dir" || exit 1

failures=0
# complete "WORDS..." -> the sorted offers, one line each
offers() {
  COMP_WORDS=(tavik-cli "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _tavik_cli 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}
expect() {
  local name=$1 want=$2
  shift 2
  local got
  got=$(offers "$@" | paste -sd' ')
  if [[ $got != "$want" ]]; then
    echo "FAIL: $name: tavik-cli $*|  offers '$got', want '$want'"
    failures=$((failures + 1))
  fi
}

expect "commands and options" "--help --version -h apply check ports read scan show test write" ""
expect "a command by its start" "write" "wr"
expect "write's options" "--capture --help --port --trace --verify" "write" "--"
expect "test's options" "--capture --frames --help --port --trace" "test" "--"
expect "ports' options" "--help --json" "ports" "--"
expect "read's options" "--capture --help --output --port --trace" "read" "--"
expect "options after a value" "--capture --help --output --port --trace" "read" "--port" "/dev/ttyS0" "--"
expect "layout files and folders for write" "pellan.json sub" "write" "--port" "/dev/ttyS0" ""
expect "write's file by its start" "pellan.json" "write" "--port" "/dev/ttyS0" "pe"
expect "layout files and folders for show" "pellan.json sub" "show" ""
expect "show's options" "--help" "show" "--"
expect "check's options" "--capture --help --jobs --report --trace" "check" "--"
expect "scan's options" "--capture --help --jobs --json --trace --wait" "scan" "--"
expect "a port to scan by its path" "./sub" "scan" "./su"
expect "plant files and folders for apply" "pellan.json sub" "apply" "--jobs" "4" ""
expect "any file after --report" "notes.txt" "apply" "--report" "no"
expect "any file after --output" "notes.txt" "read" "--port" "/dev/ttyS0" "-o" "no"
expect "a port by its path" "./sub" "write" "--port" "./su"
expect "no guess at a frame count" "" "test" "--frames" ""
expect "any file after --trace=" "notes.txt" "read" "--trace" "=" "no"
expect "write's layout file after a bare --trace" "pellan.json" "write" "--trace" "pe"
expect "captures and folders after --capture" "read.pcapng sub" "read" "--capture" ""
expect "captures and folders after --capture=" "read.pcapng sub" "test" "--capture" "=" ""

# Without a path, --port offers the serial devices there are, and nothing else.
while IFS= read -r port; do
  if [[ $port != /dev/* || ! -e $port ]]; then
    echo "FAIL: --port offers '$port'"
    failures=$((failures + 1))
  fi
done < <(offers write --port "")

((failures == 0)) || exit 1
echo "ok"
