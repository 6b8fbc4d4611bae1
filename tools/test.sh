#!/usr/bin/env bash
# Runs every test: sets the machine up, builds, checks that the libraries
# call nothing only Linux has, runs the suites (each test in a process of its
# own, then each test binary whole), then runs them again under
# AddressSanitizer and UndefinedBehaviorSanitizer, runs the threaded parts
# under ThreadSanitizer, cross-builds for ARM64 when asked and runs the suites that need
# no GL there under emulation, fuzzes the loaders, and finally gives the
# benchmarks a short run for the report. Which tests run where is chosen by
# the CTest labels that CMakeLists.txt gives them ("threads", "gl", "proof").
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export ALSOFT_DRIVERS=null

# Each stage reports its wall time and the processor time of what it ran
# (which on a busy machine says more than the wall time), so a slow stage is
# easy to find in CI's log.
stage_start=$SECONDS
# children_cpu sets cpu_now to the processor time (user and system) of every
# finished child so far, in whole seconds: `times` must run in this shell,
# not in a subshell, which would count only its own children.
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
children_cpu() {
  times >"$times_file"
  cpu_now=$(tail -n 1 "$times_file" |
    awk '{ s = 0; for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } printf "%d", s }')
}
children_cpu
stage_cpu=$cpu_now
stage() {
  children_cpu
  echo "test.sh: $1 took $((SECONDS - stage_start)) s, $((cpu_now - stage_cpu)) s of processor time"
  stage_start=$SECONDS
  stage_cpu=$cpu_now
}

"$root/tools/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
stage "Release build"
# No two files of ours may need each other, but an owner and what it owns.
python3 "$root/tools/include_cycles.py"
# What builds for the device calls nothing that only Linux has; the probe,
# which does, shows that the check still sees such calls.
python3 "$root/tools/check_symbols.py" "$root"/build/lib{engine,game,link}.a
probe_log="$root/build/symbol_probe.log"
if python3 "$root/tools/check_symbols.py" "$root/build/libsymbol_probe.a" >"$probe_log" 2>&1 ||
  ! grep -q "renameat2" "$probe_log" || ! grep -q "eglGetProcAddress" "$probe_log"; then
  echo "test.sh: the symbol check did not report the probe's Linux-only calls:" >&2
  cat "$probe_log" >&2
  exit 1
fi
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 600 | tee "$root/build/ctest.log"
stage "Release tests"
# ctest gives every test a process of its own; run each test binary once more
# as a whole (the level proofs aside), so that a test which leaves state
# behind fails the tests after it. The largest binary alone runs for minutes
# on one core, so the sanitizer build takes the others meanwhile.
whole_log="$root/build/whole_suites.log"
python3 "$root/tools/whole_suites.py" "$root/build" >"$whole_log" 2>&1 &
whole_pid=$!
trap 'kill "$whole_pid" 2>/dev/null; rm -f "$times_file"' EXIT

"$root/tools/setup.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DDRIBBO_SANITIZE=ON -DDRIBBO_BENCH=OFF
stage "sanitizer build (beside the Release suites each in one process)"
whole_status=0
wait "$whole_pid" || whole_status=$?
trap 'rm -f "$times_file"' EXIT
cat "$whole_log"
[ "$whole_status" -eq 0 ] || exit 1
stage "Release suites, each in one process (what was left of them)"
# The leak check does not follow the dynamic TLS of libraries opened at run
# time (Mesa's driver): this compiler's sanitizer misreads glibc's table of
# those blocks at exit and can crash there ("Tracer caught signal 11"),
# depending only on how the process happens to be laid out.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The suppressions name system libraries only: a block of ours that nothing
# points to must still fail the run. The probe ends with the leak check's
# exit status rather than an abort, so that the log shows no crash.
probe_log="$root/build-asan/leak_probe.log"
if ASAN_OPTIONS="$ASAN_OPTIONS:abort_on_error=0" "$root/build-asan/leak_probe" >"$probe_log" 2>&1 ||
  ! grep -q "LeakProbe.cpp" "$probe_log"; then
  echo "test.sh: the leak check did not report the probe's deliberate leak:" >&2
  cat "$probe_log" >&2
  exit 1
fi
# The level proofs (label "proof") play every level through; they run in the
# Release build above, where they take seconds rather than minutes each. So do
# the level-by-level checks of the shipped data (label "content").
ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 900 -LE "proof|content"
stage "sanitizer tests"

# The threaded code under ThreadSanitizer: every test suite whose tests start
# threads of ours is declared so in CMakeLists.txt, which labels its tests
# "threads" and builds, in the target threaded_tests, binaries of only the
# files that hold them (the level proofs aside, as above); a test that starts
# a thread outside them has already failed above.
DRIBBO_BUILD_TARGETS="threaded_tests" \
  "$root/tools/setup.sh" "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRIBBO_TSAN=ON -DDRIBBO_BENCH=OFF
stage "ThreadSanitizer build"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/tsan.supp"
ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" --timeout 900 --no-tests=error \
  -L threads -LE proof
stage "ThreadSanitizer tests"

# ---- ARM64 ---------------------------------------------------------------------
# The device's processor: the libraries and their suites cross-compiled with
# Debian's compiler and the arm64 packages of the dependencies, without the
# window. Their symbols are checked as above, and the tests that need no GL
# run under user-mode QEMU (drawing there takes minutes a test), with the
# fluid's bit-for-bit checks, the settled pool among them.
# It takes some ten minutes on two cores, more than CI's time on such a
# machine leaves, so it runs when asked: DRIBBO_ARM64=1 tools/test.sh.
if [ "${DRIBBO_ARM64:-0}" = 1 ]; then
  DRIBBO_BUILD_TARGETS="engine game link engine_tests link_tests game_tests thirdparty_tests" \
    "$root/tools/setup.sh" "$root/build-arm64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DDRIBBO_WINDOW=OFF -DDRIBBO_BENCH=OFF
  stage "ARM64 build"
  python3 "$root/tools/check_symbols.py" "$root"/build-arm64/lib{engine,game,link}.a
  ctest --test-dir "$root/build-arm64" --output-on-failure -j "$jobs" --timeout 600 --no-tests=error -LE "gl|proof"
  stage "ARM64 tests under emulation"
fi
# ---- End of ARM64 --------------------------------------------------------------

# ---- Fuzzing -------------------------------------------------------------------
# Every loader of outside data under libFuzzer (clang, ASan, UBSan): the saved
# crash inputs under tests/fuzz/regressions/ are replayed first, then each
# target runs for 30 s from its seed corpus, all targets at once.
fuzz_build="$root/build-fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$fuzz_build" -DDRIBBO_FUZZ=ON -DDRIBBO_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRIBBO_BOX2D_DIR="$root/build-deps/box2d" >/dev/null
cmake --build "$fuzz_build" -j "$jobs" --target fuzz_targets
stage "fuzz build"
fuzz_out=$(mktemp -d)
fuzz_pids=()
fuzz_names=()
for corpus in "$root"/tests/fuzz/corpus/*/; do
  target=$(basename "$corpus")
  (
    set -e
    bin="$fuzz_build/tests/fuzz/$target"
    regressions="$root/tests/fuzz/regressions/$target"
    limits=()
    if [ "$target" = FuzzScript ]; then
      # A script is held to its budgets and quotas: an input that runs for
      # seconds, or makes the game ask for 128 MB at once, is itself the
      # fault. The dictionary names every library and API function, so that
      # the fuzzer calls them.
      limits=(-timeout=5 -rss_limit_mb=2048 -malloc_limit_mb=128 -dict="$root/tests/fuzz/FuzzScript.dict")
    fi
    if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
      "$bin" "${limits[@]}" "$regressions"/*
    fi
    mkdir -p "$fuzz_out/$target"
    "$bin" -max_total_time=30 -timeout=25 -rss_limit_mb=2048 "${limits[@]}" -artifact_prefix="$fuzz_out/$target-" \
      "$fuzz_out/$target" "$corpus"
  ) >"$fuzz_out/$target.log" 2>&1 &
  fuzz_pids+=("$!")
  fuzz_names+=("$target")
done
fuzz_failed=0
for i in "${!fuzz_pids[@]}"; do
  if ! wait "${fuzz_pids[$i]}"; then
    echo "fuzz: ${fuzz_names[$i]} failed; its log and crash input are in $fuzz_out" >&2
    tail -n 40 "$fuzz_out/${fuzz_names[$i]}.log" >&2
    fuzz_failed=1
  fi
done
[ "$fuzz_failed" -eq 0 ] || exit 1
rm -rf "$fuzz_out"
stage "fuzzing"
# ---- End of fuzzing ------------------------------------------------------------

if [ -x "$root/build/dribbo_bench" ]; then
  "$root/build/dribbo_bench" --benchmark_min_time=0.05
fi
stage "benchmarks"

# The Release run's summary closes the output.
sed -n "/tests passed/,\$p" "$root/build/ctest.log"
