#!/usr/bin/env bash
# Builds Quorin Modeler and quorin-render and starts the program; arguments
# go to it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# A build folder made by scripts/test.sh or by hand keeps its own options.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DQUORIN_TESTS=OFF -DQUORIN_BENCH=OFF >/dev/null
fi
cmake --build build -j"$(nproc)" --target quorin-modeler quorin-render
exec build/app/quorin-modeler "$@"
