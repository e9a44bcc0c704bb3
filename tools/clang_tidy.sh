#!/usr/bin/env bash
# Runs the checks in .clang-tidy over the program's sources with the compile
# commands of a finished build. Any finding fails the run.
#   tools/clang_tidy.sh [BUILD_DIR] [FILE_REGEX]   (default: build in the source tree, all of src/)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$src/build"}
files=${2:-"$src/src/"}
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
# The count of warnings in Qt's own headers, which the checks leave alone, is noise.
"$tidy" -p "$build" -j "${NOTELODE_JOBS:-$(nproc)}" -quiet "$files" \
    2> >(grep -v 'warnings\? generated\.$' >&2)
