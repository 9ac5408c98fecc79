#!/usr/bin/env bash
# Sets up the machine, builds the release preset and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release
cmake --build --preset release --target rebuild-city
exec build/release/app/rebuild-city "$@"
