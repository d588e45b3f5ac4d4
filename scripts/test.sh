#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the sanitizer build. Both builds run
# even when the first one's tests fail, so that a red run shows every fault at once; the script
# fails when either did.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh || exit 1
JOBS="$(nproc)"
failed=()

if BUILD_DIR=build scripts/build.sh; then
  ctest --test-dir build --output-on-failure -j "$JOBS" || failed+=("normal build's tests")
else
  failed+=("normal build")
fi

if [ "${CAPERWICK_SKIP_SANITIZE:-0}" != "1" ]; then
  if BUILD_DIR=build-asan scripts/build.sh -DCAPERWICK_SANITIZE=ON -DCAPERWICK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug; then
    # Leaks fail the tests; what the system libraries keep until exit is suppressed by library.
    # The leak checker's tracer dies at a test's exit ("Tracer caught signal 11", after the test
    # passed) when the runtime's __tls_get_addr hook takes a heap block that happens to sit at a
    # page offset of 16 for an old C library's TLS header and reads the words before it as a TLS
    # range. Where the block lands depends on the machine, not the code, so a retry on the same
    # machine fails the same way: the hook is off (intercept_tls_get_addr=0). Only the libraries'
    # own thread-local blocks go unscanned, and what they hold is theirs. A failed test still runs
    # once more, for the tracer's rarer deaths. The attract movie's menu tests, where the tracer
    # died at most exits before the hook was off, run without the leak check.
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0" UBSAN_OPTIONS=print_stacktrace=1
    ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 ctest --test-dir build-asan --output-on-failure -j "$JOBS" --repeat until-pass:2 \
      -E '^MenuDemoTest\.' || failed+=("sanitizer build's tests")
    ASAN_OPTIONS=detect_leaks=0:intercept_tls_get_addr=0 ctest --test-dir build-asan --output-on-failure -j "$JOBS" \
      -R '^MenuDemoTest\.' || failed+=("sanitizer build's movie menu tests")
  else
    failed+=("sanitizer build")
  fi
fi

if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "All tests passed."
