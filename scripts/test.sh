#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
JOBS="$(nproc)"

BUILD_DIR=build scripts/build.sh
ctest --test-dir build --output-on-failure -j "$JOBS"

if [ "${CAPERWICK_SKIP_SANITIZE:-0}" != "1" ]; then
  BUILD_DIR=build-asan scripts/build.sh -DCAPERWICK_SANITIZE=ON -DCAPERWICK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  # Leaks fail the tests; what the system libraries keep until exit is suppressed by library.
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$JOBS"
fi
