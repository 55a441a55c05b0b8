#!/usr/bin/env bash
# Builds tavik and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tavik
exec build/release/tools/tavik "$@"
