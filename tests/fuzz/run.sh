#!/usr/bin/env bash
# Builds the position-file reader's fuzz target (with the camera, the pose
# and the figure it applies accepted files to) with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) and runs it for the given
# number of seconds (default 60). Exits non-zero when the fuzzer finds a fault;
# the input that shows it is left in the build directory.
#   tests/fuzz/run.sh 60
set -euo pipefail
seconds=${1:-60}
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUORIN_FUZZ_BUILD:-$repo/build-fuzz}
mkdir -p "$build/corpus"

clang++ -std=c++17 -g -O1 -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$repo" \
  "$repo/tests/fuzz/position_reader_fuzz.cpp" "$repo/files/position_reader.cpp" \
  "$repo/files/position_file.cpp" "$repo/view/camera.cpp" "$repo/model/figure.cpp" \
  "$repo/model/pose.cpp" "$repo/common/controls.cpp" "$repo/common/safe_save.cpp" \
  "$repo/common/c_locale.cpp" "$repo/draw/ray_export.cpp" "$repo/draw/draw_state.cpp" \
  -lGLU -lGL -o "$build/position_reader_fuzz"

# New inputs go to the build's corpus; the seeds in the tree stay as they are.
"$build/position_reader_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$build/" \
  "$build/corpus" "$repo/tests/fuzz/corpus"
