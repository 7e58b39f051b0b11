#!/usr/bin/env bash
# Times the character's start-up and frames, then counts instructions per
# frame under callgrind. Usage: bench/model/run.sh [build dir]
# Uses $DISPLAY when QUORIN_KEEP_DISPLAY is set, else a private Xvfb (:45
# unless QUORIN_BENCH_DISPLAY names another) big enough for 1920x1080.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
scripts/setup.sh --bench
cmake --build "$build" -j"$(nproc)" --target bench_model model_frames walk_fps first_frame >/dev/null

if [ -z "${QUORIN_KEEP_DISPLAY:-}" ]; then
  disp=${QUORIN_BENCH_DISPLAY:-45}
  Xvfb ":$disp" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=":$disp"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$disp" ] && break; sleep 0.1; done
fi
unset LIBGL_ALWAYS_SOFTWARE
export LIBGL_ALWAYS_SOFTWARE=1

echo "== Wall time, llvmpipe with two threads"
LP_NUM_THREADS=2 "$build/bench/model/bench_model" --benchmark_min_time="${QUORIN_BENCH_MIN_TIME:-1}" \
  --benchmark_counters_tabular=true

# Instructions of the counted part of one model_frames run (see there):
# LP_NUM_THREADS=0 renders on the calling thread, so callgrind sees all of it.
count() {
  local out
  out=$(mktemp)
  LP_NUM_THREADS=0 valgrind --tool=callgrind --collect-atstart=no --toggle-collect=counted_part \
    --callgrind-out-file="$out" "$build/bench/model/model_frames" "$@" >/dev/null 2>&1
  awk '/^(summary|totals):/ { print $2; exit }' "$out"
  rm -f "$out"
}

echo
echo "== Instructions (callgrind, LP_NUM_THREADS=0)"
frames=${QUORIN_BENCH_FRAMES:-8}
per() {  # per-unit count: per <units> <model_frames args with the count first>
  local units=$1; shift
  echo $(($(count "$@") / units))
}
printf '%-60s %15d\n' "constructing the model (all threads)" "$(per 2 construct 2)"
printf '%-60s %15d\n' "first frame at 340x296 (compiles the lists)" "$(per 2 first 2)"
drags=("full detail" "navigation detail" "full detail, nothing hidden left out")
names=("full frame" "without the head's clay" "without the shoe uppers"
  "without any clay (trunk, limbs, hands, nose, heels, soles)" "head without vertex materials")
configs=("walk 340 296 0 0" "walk 340 296 1 0" "walk 1920 1080 0 0" "walk 1920 1080 1 0"
  "drag 340 296 0 2" "drag 340 296 0 0" "drag 340 296 0 1"
  "drag 1920 1080 0 2" "drag 1920 1080 0 0" "drag 1920 1080 0 1"
  "empty 340 296 0 0" "empty 1920 1080 0 0")
if [ -z "${QUORIN_BENCH_QUICK:-}" ]; then
  configs+=("walk 1920 1080 1 1" "walk 1920 1080 1 2" "walk 1920 1080 1 3" "walk 1920 1080 1 4")
fi
for config in "${configs[@]}"; do
  read -r kind w h q v <<<"$config"
  quality=$([ "$q" = 0 ] && echo High || echo Medium)
  case $kind in
    walk) what="walk frame, ${names[$v]}" ;;
    drag) what="camera-drag frame, ${drags[$v]}" ;;
    empty) what="clear, projection and lights only (floor)" ;;
  esac
  printf '%-60s %15d per frame\n' "${w}x${h} $quality, $what" "$(per "$frames" "$kind" "$frames" "$w" "$h" "$q" "$v")"
done

echo
echo "== The real program, LP_NUM_THREADS=2"
cmake --build "$build" -j"$(nproc)" --target walk_fps first_frame >/dev/null
LP_NUM_THREADS=2 "$build/bench/model/walk_fps" 340x296 1920x1080
LP_NUM_THREADS=2 "$build/bench/model/walk_fps" --drag 340x296 1920x1080
# The main thread's instructions from start to the first swap (the swap
# counter ends the process there), beside the bare window's: the sculpting
# threads' work is left out, as it runs beside the main thread's.
first_swap() {
  local out
  out=$(mktemp -d)
  LD_PRELOAD="$build/bench/model/libswap_counter.so" QUORIN_EXIT_AT_SWAP=1 LP_NUM_THREADS=0 \
    valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$out/cg" "$@" >/dev/null 2>&1
  awk '/^(summary|totals):/ { print $2; exit }' "$out/cg-01"
  rm -rf "$out"
}
program=$(first_swap "$build/app/quorin-modeler")
bare=$(first_swap "$build/bench/model/bare_window" 340 296)
awk -v p="$program" -v b="$bare" 'BEGIN { printf "start to first swap, main thread: %d instructions, bare clearing window %d (%.2fx)\n", p, b, p / b }'
for size in "340 296"; do
  read -r w h <<<"$size"
  program=$(LP_NUM_THREADS=2 "$build/bench/model/first_frame" "$build/app/quorin-modeler")
  bare=$(LP_NUM_THREADS=2 "$build/bench/model/first_frame" "$build/bench/model/bare_window" "$w" "$h")
  awk -v p="$program" -v b="$bare" 'BEGIN { printf "start to first frame: %.1f ms, bare clearing window %.1f ms (%.2fx)\n", p, b, p / b }'
done
