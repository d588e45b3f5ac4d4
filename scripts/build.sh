#!/usr/bin/env bash
# Configures and builds into $BUILD_DIR (build/ by default): everything (the game, its tools, the
# generated data set, the tests and the benchmarks), or with --only-game as the first argument just
# the game, its tools and the data set. Further arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
TARGETS=()
if [ "${1:-}" = "--only-game" ]; then
  shift
  TARGETS=(--target caperwick gamedata datagen animview stringgen)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja "$@" >/dev/null
cmake --build "$BUILD_DIR" "${TARGETS[@]}"
