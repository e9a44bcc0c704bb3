#!/bin/sh
# Builds the fuzz targets with clang-14 (ASan, UBSan, libFuzzer) and runs
# every committed corpus file through them once. Exits non-zero on a crash,
# a sanitizer report or a failed check.
#   fuzz/replay.sh [BUILD_DIR]     (default: build-fuzz in the source tree)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$src/build-fuzz"}

CC=clang-14 CXX=clang++-14 cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOTELODE_FUZZ=ON -DNOTELODE_WERROR=ON \
    -DNOTELODE_TESTS=OFF -DNOTELODE_BENCH=OFF
cmake --build "$build" --target rtf_reader_fuzz -j "${NOTELODE_JOBS:-6}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
"$build/fuzz/rtf_reader_fuzz" -runs=0 -artifact_prefix="$build/" "$src/fuzz/corpus/rtf"
echo "rtf_reader_fuzz: corpus replayed without a failure"
