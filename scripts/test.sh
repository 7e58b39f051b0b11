#!/usr/bin/env bash
# Builds everything and runs the whole test suite, twice: once optimised and
# once under AddressSanitizer and UndefinedBehaviorSanitizer; then a short
# fuzzing run of the position-file reader and of quorin-render's command
# line, 30 seconds each. Each GUI test starts an Xvfb of its own; the run
# command's check runs on one this script starts.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test

jobs=$(nproc)
# A GUI test spends a third of its time waiting on its X server and its
# program; twice as many tests as cores keep the cores busy. Tests on a
# display of one's own share it, so they run one at a time.
test_jobs=$((jobs * 2))
[ -n "${QUORIN_KEEP_DISPLAY:-}" ] && test_jobs=1

# A private X server for the run command's check, unless one is given.
if [ -z "${QUORIN_KEEP_DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { disp=$n; break; }
  done
  Xvfb ":$disp" -screen 0 1600x1200x24 -nolisten tcp >/tmp/quorin-xvfb.log 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=":$disp"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$disp" ] && break; sleep 0.1; done
fi
export LIBGL_ALWAYS_SOFTWARE=1

# CI holds the build to no warnings; a local run only shows them.
werror=()
[ "${CI:-}" = true ] && werror=(-DQUORIN_WERROR=ON)

# Each phase states its time, so that a slower run shows where it went.
phase() {
  echo "== $1: $((SECONDS - phase_start)) s"
  phase_start=$SECONDS
}
phase_start=$SECONDS

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DQUORIN_TESTS=ON -DQUORIN_STOP_ON_GL_ERROR=ON "${werror[@]}" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  phase "$dir built"
  (cd "$dir" && ctest --output-on-failure -j"$test_jobs" --timeout 300)
  phase "$dir tested"
}

run_suite build
# The README's run command, on the build just tested.
build/tests/e2e/run_command_check scripts/run.sh
phase "run command checked"
# The sanitizer build takes clang (installed for the fuzzer): it builds the
# instrumented code in two thirds of gcc's time, and its tests run as fast.
# No LeakSanitizer: the program's windows, view and model live until the
# process ends by design, and Mesa, fontconfig and the toolkit keep
# allocations for the whole process too; every GUI test would report them.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-asan -DQUORIN_SANITIZE=ON -DQUORIN_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

if [ -x tests/fuzz/run.sh ]; then
  tests/fuzz/run.sh "${QUORIN_FUZZ_SECONDS:-30}"
  phase "fuzzed"
fi
echo "All tests passed in $SECONDS s."
