#!/usr/bin/env bash
# Sets up, builds the game, its tools and the generated data set (not the tests or benchmarks), and
# starts the game on that data set. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=build scripts/build.sh --only-game
exec build/caperwick "$@"
