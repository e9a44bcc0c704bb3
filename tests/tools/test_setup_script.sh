#!/usr/bin/env bash
# tools/notelode.sh when the packages it needs cannot be installed: without
# root and without sudo, or with apt-get failing (no reachable archive), it
# stops before building with one message naming the missing packages and
# the command that installs them. The script runs from a copy, with a PATH
# of its own in which dpkg-query reports every package missing and apt-get
# (where there is one) fails as it does offline. Nothing is installed.
#   test_setup_script.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/notelode-setup-XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/clone/tools"
cp "$src/tools/notelode.sh" "$work/clone/tools/"
chmod -R a+rX "$work/clone"

failed=0
check() {
    if eval "$2"; then
        echo "ok   $1"
    else
        echo "FAIL $1"
        sed 's/^/     /' "$work/err"
        failed=$((failed + 1))
    fi
}

# A PATH with the few tools the script uses before it builds, and stand-ins.
fake_bin() { # fake_bin DIR [sudo] [apt-get]
    local dir=$1
    shift
    mkdir -p "$dir"
    for tool in bash env sh dirname id grep mktemp rm cat nproc; do
        ln -s "$(command -v "$tool")" "$dir/$tool"
    done
    printf '#!/bin/sh\nexit 1\n' >"$dir/dpkg-query"
    for extra in "$@"; do
        case "$extra" in
          sudo) printf '#!/bin/sh\nexec "$@"\n' >"$dir/sudo" ;;
          apt-get)
            printf '#!/bin/sh\necho "E: Failed to fetch: Temporary failure resolving archive" >&2\nexit 100\n' \
                >"$dir/apt-get"
            ;;
        esac
    done
    chmod -R a+rx "$dir"
}

run_script() { # run_script PATH_DIR AS_NOBODY MODE
    local status=0
    local prefix=()
    [ "$2" = yes ] && prefix=("$(command -v setpriv)" --reuid=65534 --regid=65534 --clear-groups --)
    env -i PATH="$1" TMPDIR="$work" NOTELODE_BUILD_DIR="$work/build" \
        "${prefix[@]}" "$work/clone/tools/notelode.sh" "$3" >"$work/out" 2>"$work/err" ||
        status=$?
    echo "$status"
}

# Not root and no sudo.
fake_bin "$work/bin-plain"
nobody=no
if [ "$(id -u)" -eq 0 ]; then
    if setpriv --reuid=65534 --regid=65534 --clear-groups -- true 2>/dev/null; then
        nobody=yes
    else
        echo "FAIL cannot run a process as the user nobody here"
        exit 1
    fi
fi
status=$(run_script "$work/bin-plain" "$nobody" run)
check "without root and sudo: run stops with status 1" '[ "$status" = 1 ]'
check "it says why" 'grep -q "this is not root, and there is no sudo" "$work/err"'
check "it names the command that installs the packages" \
    'grep -q "^  apt-get update && apt-get install build-essential cmake ninja-build" "$work/err"'
check "run asks for what building and running need" \
    'grep -q "qt6-base-dev" "$work/err" && grep -q "fonts-liberation" "$work/err"'
check "run does not ask for the tests' packages" \
    '! grep -Eq "clang-format|xvfb|lintian|git( |$)" "$work/err"'
check "nothing was built" '[ ! -e "$work/build" ]'
check "nothing on stdout" '[ ! -s "$work/out" ]'
status=$(run_script "$work/bin-plain" "$nobody" test)
check "test asks for the tests' packages too" \
    '[ "$status" = 1 ] && grep -q "clang-format" "$work/err" && grep -q "lintian" "$work/err"'

# apt-get cannot reach the archive.
if [ "$(id -u)" -eq 0 ]; then
    fake_bin "$work/bin-offline" apt-get
else
    fake_bin "$work/bin-offline" apt-get sudo
fi
status=$(run_script "$work/bin-offline" no package)
check "with the archive out of reach: package stops with status 1" '[ "$status" = 1 ]'
check "it says apt-get could not install them" \
    'grep -q "apt-get could not install them (is the package archive reachable?)" "$work/err"'
check "apt-get's own messages are kept aside, not shown" \
    '! grep -q "Temporary failure" "$work/err" && grep -q "Temporary failure" "$work"/notelode-apt-*.log'
check "nothing was built" '[ ! -e "$work/build" ]'

# With everything installed, each command configures only what it needs:
# run and package the program alone, test everything, bench the benchmarks.
fake_bin "$work/bin-ready"
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$work/bin-ready/dpkg-query"
printf '#!/bin/sh\necho "$*" >>"$CMAKE_LOG"\n' >"$work/bin-ready/cmake"
chmod a+rx "$work/bin-ready/dpkg-query" "$work/bin-ready/cmake"
configured() { # configured MODE: the options the script configured with
    rm -f "$work/cmake.log"
    env -i PATH="$work/bin-ready" CMAKE_LOG="$work/cmake.log" NOTELODE_BUILD_DIR="$work/build" \
        "$work/clone/tools/notelode.sh" "$1" >/dev/null 2>&1 || true
    grep -o -- '-DNOTELODE_[A-Z]*=[A-Z]*' "$work/cmake.log" | sort | tr '\n' ' '
}
for expected in "run:OFF:OFF" "package:OFF:OFF" "bench:ON:OFF"; do
    IFS=: read -r mode bench tests <<<"$expected"
    options=$(configured "$mode")
    check "$mode configures benchmarks $bench, tests $tests, no fuzzers" \
        '[ "$options" = "-DNOTELODE_BENCH=$bench -DNOTELODE_FUZZ=OFF -DNOTELODE_TESTS=$tests -DNOTELODE_WERROR=OFF " ]'
done
options=$(configured test)
check "test configures the tests and benchmarks" \
    '[ "$options" = "-DNOTELODE_BENCH=ON -DNOTELODE_FUZZ=OFF -DNOTELODE_TESTS=ON -DNOTELODE_WERROR=OFF " ]'

status=$(run_script "$work/bin-plain" no frobnicate)
check "an unknown command is a usage error (status 2)" \
    '[ "$status" = 2 ] && grep -q "^usage: .*run|test|bench|package" "$work/err"'

echo "set-up script test: $failed failed"
[ "$failed" -eq 0 ]
