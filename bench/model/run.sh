#!/usr/bin/env bash
# Times the character's start-up and frames, then counts instructions per
# frame under callgrind. Usage: bench/model/run.sh [build dir]
# Uses $DISPLAY when QUORIN_KEEP_DISPLAY is set, else a private Xvfb (:45
# unless QUORIN_BENCH_DISPLAY names another) big enough for 1920x1080.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
scripts/setup.sh --bench
cmake --build "$build" -j"$(nproc)" --target bench_model model_frames >/dev/null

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

# Instruction count of one model_frames run; LP_NUM_THREADS=0 renders on the
# calling thread, so callgrind sees all of it.
count() {
  local out
  out=$(mktemp)
  LP_NUM_THREADS=0 valgrind --tool=callgrind --callgrind-out-file="$out" \
    "$build/bench/model/model_frames" "$@" >/dev/null 2>&1
  awk '/^(summary|totals):/ { print $2; exit }' "$out"
  rm -f "$out"
}

echo
echo "== Instructions (callgrind, LP_NUM_THREADS=0)"
few=${QUORIN_BENCH_FEW:-1}
many=${QUORIN_BENCH_MANY:-3}
per() {  # per-unit difference of two counts: per <few> <many> <args before count...>
  local few=$1 many=$2; shift 2
  local a b
  a=$(count "$@" "$few")
  b=$(count "$@" "$many")
  echo $(((b - a) / (many - few)))
}
printf '%-44s %15d\n' "constructing the model" "$(per 1 2 construct)"
printf '%-44s %15d\n' "first frame at 340x296 (compiles the lists)" "$(per 1 2 first)"
names=("full frame" "without head list" "without shoe list" "primitives only" "head without vertex materials")
configs=("340 296 0 0" "340 296 1 0" "1920 1080 0 0" "1920 1080 1 0")
if [ -z "${QUORIN_BENCH_QUICK:-}" ]; then
  configs+=("1920 1080 1 1" "1920 1080 1 2" "1920 1080 1 3" "1920 1080 1 4")
fi
for config in "${configs[@]}"; do
  read -r w h q v <<<"$config"
  a=$(count "$few" "$w" "$h" "$q" "$v")
  b=$(count "$many" "$w" "$h" "$q" "$v")
  quality=$([ "$q" = 0 ] && echo High || echo Medium)
  printf '%-44s %15d per frame\n' "${w}x${h} $quality, ${names[$v]}" $(((b - a) / (many - few)))
done
