#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   tools/notelode.sh run    install what is missing, build, start Notelode
#   tools/notelode.sh test   install what is missing, build, run every test
#   tools/notelode.sh bench  install what is missing, build (the benchmarks need no display)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
build=${NOTELODE_BUILD_DIR:-build}

# Build and run dependencies, the end-to-end test's X server and
# accessibility bus, the fuzzer's compiler, and what the tests use to
# inspect results (PDF text, sound recording).
packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6multimedia6 qt6-qpa-plugins
  libxkbcommon-dev libgl-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-liberation fonts-dejavu-core
  clang-format
)
if [ "$mode" = test ]; then
  packages+=(
    xvfb xauth dbus-x11 at-spi2-core python3 python3-pyatspi python3-gi xdotool imagemagick
    clang-14 libclang-rt-14-dev clang-tidy-14
    poppler-utils pulseaudio pulseaudio-utils sox
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOTELODE_WERROR=$werror
cmake --build "$build" --parallel "$(nproc)"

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
    ctest --output-on-failure --parallel "$(nproc)"
    ;;
  bench)
    echo "Benchmarks: $build/bench/notelode-bench (run it without arguments for the list)"
    ;;
  *)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
