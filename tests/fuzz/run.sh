#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for the given number of seconds
# (default 60): the position-file reader (with the camera, the pose and the
# figure it applies accepted files to) and quorin-render's command line.
# Exits non-zero when a fuzzer finds a fault; the input that shows it is left
# in the build directory.
#   tests/fuzz/run.sh 60
set -euo pipefail
seconds=${1:-60}
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${QUORIN_FUZZ_BUILD:-$repo/build-fuzz}
mkdir -p "$build/corpus" "$build/options-corpus"

flags=(-std=c++17 -g -O1 -fno-omit-frame-pointer
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$repo")

# Both build at once; each waits for its own compiler. common/ needs nothing
# beyond the C++ library, so each target takes all of it.
common=("$repo"/common/*.cpp)
clang++ "${flags[@]}" \
  "$repo/tests/fuzz/position_reader_fuzz.cpp" "$repo/files/position_reader.cpp" \
  "$repo/files/position_file.cpp" "$repo/view/camera.cpp" "$repo/model/figure.cpp" \
  "$repo/model/pose.cpp" "$repo/draw/ray_export.cpp" "$repo/draw/draw_state.cpp" \
  "$repo/draw/draw_context.cpp" "$repo/draw/draw_split.cpp" "$repo/draw/frame_recorder.cpp" \
  "$repo"/clay/*.cpp "${common[@]}" -lGLU -lGL -o "$build/position_reader_fuzz" &
reader=$!
clang++ "${flags[@]}" -DQUORIN_VERSION='"fuzz"' \
  "$repo/tests/fuzz/render_options_fuzz.cpp" "$repo/app/render_options.cpp" \
  "${common[@]}" -o "$build/render_options_fuzz" &
options=$!
wait $reader
wait $options

# Side by side, each on one core. New inputs go to the build's corpora; the
# seeds in the tree stay as they are.
"$build/position_reader_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$build/" \
  "$build/corpus" "$repo/tests/fuzz/corpus" >"$build/position_reader_fuzz.log" 2>&1 &
reader=$!
"$build/render_options_fuzz" -max_total_time="$seconds" -max_len=1024 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$build/options-" \
  "$build/options-corpus" "$repo/tests/fuzz/options-corpus" >"$build/render_options_fuzz.log" 2>&1 &
options=$!
failed=()
wait $reader || failed+=(position_reader_fuzz)
wait $options || failed+=(render_options_fuzz)
# A fault's whole report; else the last lines, with the run counts.
for target in position_reader_fuzz render_options_fuzz; do
  echo "== $target"
  if [[ " ${failed[*]} " == *" $target "* ]]; then cat "$build/$target.log"; else tail -n 12 "$build/$target.log"; fi
done
[ ${#failed[@]} -eq 0 ]
