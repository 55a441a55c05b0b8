#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds tavik-soak and runs it: 1000 random layouts written through the window to a virtual
# panel on a pseudo-terminal and read back, each compared with what was written.
# Usage: scripts/soak.sh [tavik-soak options]   (default --rounds 1000; see --help)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tavik-soak tavik-panel
exec build/release/tests/soak/tavik-soak "$@"
