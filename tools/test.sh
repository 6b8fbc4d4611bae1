#!/usr/bin/env bash
# Runs every test: sets the machine up, builds, runs the suites, then runs them
# again under AddressSanitizer and UndefinedBehaviorSanitizer, runs the
# threaded parts under ThreadSanitizer, and finally gives the benchmarks a
# short run for the report.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export ALSOFT_DRIVERS=null

"$root/tools/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 600

"$root/tools/setup.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DDRIBBO_SANITIZE=ON -DDRIBBO_BENCH=OFF
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 900

# The threaded game under ThreadSanitizer: the worker threads, their hand-off
# and the engine's thread primitives.
"$root/tools/setup.sh" "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRIBBO_TSAN=ON -DDRIBBO_BENCH=OFF
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/tsan.supp"
ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" --timeout 900 \
  -R '^(Threads|FluidContacts|VuThread|VuCondition|VuMutex)'

if [ -x "$root/build/dribbo_bench" ]; then
  "$root/build/dribbo_bench" --benchmark_min_time=0.05
fi

ctest --test-dir "$root/build" -j "$jobs" --timeout 600 | tail -n 3
