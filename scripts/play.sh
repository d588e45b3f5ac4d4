#!/usr/bin/env bash
# Sets up, builds and starts the game on the generated data set. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/caperwick "$@"
