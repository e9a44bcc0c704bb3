#!/usr/bin/env bash
# Builds the unit and widget tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own and runs them.
# Any finding fails the run. The end-to-end and package tests, which run the
# program as a user gets it, are left to the normal build.
#   tools/sanitizer_tests.sh [BUILD_DIR]     (default: build-sanitize in the source tree)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$src/build-sanitize"}
jobs=${NOTELODE_JOBS:-$(nproc)}

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNOTELODE_SANITIZE=ON -DNOTELODE_WERROR=ON -DNOTELODE_BENCH=OFF
cmake --build "$build" --parallel "$jobs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
cd "$build"
ctest --output-on-failure --parallel "$jobs" --label-regex '^qtest$'
