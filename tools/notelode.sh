#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   tools/notelode.sh run      install what building and running need, build the program, start it
#   tools/notelode.sh test     install everything the tests need too, build, run every test
#   tools/notelode.sh bench    install what is missing, build (the benchmarks need no display)
#   tools/notelode.sh package  install what is missing, build the .deb package
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
build=${NOTELODE_BUILD_DIR:-build}
# Parallel build and test jobs (a shared machine may want fewer).
jobs=${NOTELODE_JOBS:-$(nproc)}
export NOTELODE_JOBS=$jobs NOTELODE_PACKAGE_JOBS=${NOTELODE_PACKAGE_JOBS:-$jobs}
case "$mode" in
  run | test | bench | package) ;;
  *)
    echo "usage: $0 run|test|bench|package" >&2
    exit 2
    ;;
esac

# What building and running the program need.
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6multimedia6 qt6-qpa-plugins
  qt6-l10n-tools qt6-translations-l10n
  libxkbcommon-dev libgl-dev libgit2-dev python3 python3-markdown
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-liberation fonts-dejavu-core
)
# The formatting check, the end-to-end test's X server and accessibility
# bus (dbus-x11's dbus-launch also shows that a start with no session bus
# leaves none behind), the fuzzer's compiler, what the tests use to inspect
# results (PDF text, sound recording), the package test's checkers and a
# Devanagari font for the check that scripts which need shaping are still
# shaped.
if [ "$mode" = test ]; then
  packages+=(
    git clang-format
    xvfb xauth x11-utils dbus-x11 at-spi2-core python3 python3-pyatspi python3-gi xdotool xclip imagemagick
    clang-14 libclang-rt-14-dev clang-tidy-14
    poppler-utils pulseaudio pulseaudio-utils sox syncthing
    dpkg-dev lintian desktop-file-utils appstream debhelper
    fonts-lohit-deva
  )
fi
if [ "$mode" = package ]; then
  packages+=(dpkg-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Stops before anything is built, with the one thing to do about it.
cannot_install() {
  {
    echo "Notelode needs these Debian packages, which are not installed:"
    echo "  ${missing[*]}"
    echo "$1"
    echo "Install them as root with:"
    echo "  apt-get update && apt-get install ${missing[*]}"
    [ -n "${2:-}" ] && echo "(apt-get's own messages are in $2)"
  } >&2
  exit 1
}

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    as_root=()
  elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    cannot_install "They cannot be installed from here: this is not root, and there is no sudo."
  fi
  log=$(mktemp "${TMPDIR:-/tmp}/notelode-apt-XXXXXX.log")
  echo "Installing: ${missing[*]}"
  if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive sh -c \
    'apt-get update -qq && apt-get install -y -qq "$@"' sh "${missing[@]}" >"$log" 2>&1; then
    cannot_install "apt-get could not install them (is the package archive reachable?)." "$log"
  fi
  rm -f "$log"
fi

# The program alone for run and package; the tests and benchmarks too for
# test and bench.
tests=OFF
bench=OFF
case "$mode" in
  test) tests=ON bench=ON ;;
  bench) bench=ON ;;
esac
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOTELODE_WERROR=$werror \
  -DNOTELODE_TESTS=$tests -DNOTELODE_BENCH=$bench -DNOTELODE_FUZZ=OFF
cmake --build "$build" --parallel "$jobs"

case "$mode" in
  run)
    exec "$build/Notelode/Notelode"
    ;;
  test)
    # Formatting is part of the checks.
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
    # The fuzz corpus replays under AddressSanitizer in a build of its own.
    if [ -x fuzz/replay.sh ]; then
      fuzz/replay.sh
    fi
    tools/sanitizer_tests.sh
    tools/clang_tidy.sh "$build"
    cd "$build"
    ctest --output-on-failure --parallel "$jobs"
    ;;
  bench)
    echo "Benchmarks: $build/bench/notelode-bench (run it without arguments for the list)"
    ;;
  package)
    (cd "$build" && cpack -G DEB -B "$PWD/package")
    echo "Package: $(ls "$build"/package/notelode_*.deb)"
    ;;
esac
