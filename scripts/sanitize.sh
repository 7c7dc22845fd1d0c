#!/usr/bin/env bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/,
# runs every test there (GUI tests under Qt's offscreen platform), then each fuzz target.
# Usage: scripts/sanitize.sh [fuzz-seconds]   (default: 30 a target)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-asan
seconds=${1:-30}

CC=clang-14 CXX=clang++-14 "$root/scripts/setup.sh" "$build" -DSORIKAI_BUILD_FUZZ=ON -DSORIKAI_BUILD_BENCH=OFF
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)
"$root/fuzz/run.sh" "$build" "$seconds"
