#!/usr/bin/env bash
# Sets up the machine, builds with the developer preset and runs every test.
# Usage: tools/test.sh [preset]   (dev by default; asan for the sanitizer build; arm64 for the
# cross build, whose unit, scene and e2e tests run under qemu-user)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
if [ "$preset" = arm64 ]; then tools/setup.sh arm64; else tools/setup.sh; fi
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
