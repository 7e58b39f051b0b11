#!/usr/bin/env bash
# Builds Quorin Modeler and starts it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# A build folder made by scripts/test.sh or by hand keeps its own options.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DQUORIN_TESTS=OFF -DQUORIN_BENCH=OFF >/dev/null
fi
cmake --build build -j"$(nproc)" --target quorin-modeler
exec build/app/quorin-modeler "$@"
