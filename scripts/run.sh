#!/usr/bin/env bash
# Builds Quorin Modeler and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DQUORIN_TESTS=OFF -DQUORIN_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target quorin-modeler
exec build/quorin-modeler
