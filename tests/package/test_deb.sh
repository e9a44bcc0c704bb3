#!/usr/bin/env bash
# Builds the Debian package from the sources in a build tree of its own,
# checks it (dpkg-deb, lintian, the menu entry, the AppStream metadata),
# unpacks it into a temporary root and runs the installed program there
# end to end with a home of its own. The package is never installed on
# this machine, and nothing is written into the source or build trees.
#   test_deb.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/notelode-deb-XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
# The checks read the program's English texts, whatever language the user
# running them speaks; the language checks below ask for theirs.
export LANGUAGE=en

failed=0
check() { # check WHAT COMMAND...: runs the command, reports, counts failures
    local what=$1
    shift
    if "$@" >"$work/check.log" 2>&1; then
        echo "ok   $what"
    else
        echo "FAIL $what"
        sed 's/^/     /' "$work/check.log"
        failed=$((failed + 1))
    fi
}

missing=()
for tool in cmake ninja cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate \
    appstreamcli readelf; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "FAIL the package test needs: ${missing[*]} (tools/notelode.sh test installs them)"
    exit 1
fi

# Only the program: the tests and benchmarks are not part of the package.
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNOTELODE_TESTS=OFF -DNOTELODE_BENCH=OFF >"$work/configure.log" ||
    { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" --parallel "${NOTELODE_PACKAGE_JOBS:-8}" >"$work/build.log" ||
    { tail -50 "$work/build.log"; exit 1; }
(cd "$work/build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" ||
    { cat "$work/cpack.log"; exit 1; }

# copy_sources DIR: the committed sources (all but build folders outside a
# clone) copied into DIR, so nothing is built in the source tree.
copy_sources() {
    mkdir -p "$1"
    if [ -d "$src/.git" ]; then
        git -C "$src" ls-files -z | tar -C "$src" --null -T - -cf - | tar -C "$1" -xf -
    else
        tar -C "$src" --exclude='./build*' -cf - . | tar -C "$1" -xf -
    fi
}

# The same program from other folders: the sources copied deeper elsewhere
# and built in a build folder of another name give the very same bytes.
other=$work/elsewhere/a/b/notelode
copy_sources "$other"
cmake -S "$other" -B "$other/out-of-the-way" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNOTELODE_TESTS=OFF -DNOTELODE_BENCH=OFF >"$work/configure2.log" ||
    { cat "$work/configure2.log"; exit 1; }
cmake --build "$other/out-of-the-way" --target Notelode --parallel "${NOTELODE_PACKAGE_JOBS:-8}" \
    >"$work/build2.log" || { tail -50 "$work/build2.log"; exit 1; }
check "the program is the same built from other folders" \
    cmp "$work/build/Notelode/Notelode" "$other/out-of-the-way/Notelode/Notelode"

version=$(sed -n 's/^project(Notelode VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
deb=$work/out/notelode_${version}_$(dpkg --print-architecture).deb
check "the package is named notelode_VERSION_ARCH.deb" test -f "$deb"
[ -f "$deb" ] || exit 1
echo "     $(basename "$deb"): $(stat -c %s "$deb") bytes"

dpkg-deb --info "$deb" >"$work/info"
dpkg-deb --contents "$deb" >"$work/contents"
field() { sed -n "s/^ $1: //p" "$work/info"; }
check "Package: notelode" test "$(field Package)" = notelode
check "Version: $version" test "$(field Version)" = "$version"
# dpkg-shlibdeps found the libraries the program links; the fonts the
# window's layout is measured with are named too.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 \
    libqt6printsupport6 fonts-liberation libgit2-1.5; do
    check "Depends names $lib" grep -qxF "$lib" <(field Depends | tr ',' '\n' | awk '{print $1}')
done
for path in ./usr/bin/notelode \
    ./usr/share/notelode/Data/Prog/TIPOFDAY.TXT ./usr/share/notelode/Data/Prog/update.dat \
    ./usr/share/notelode/Data/Prog/click.wav ./usr/share/notelode/Data/Welcome.txt \
    ./usr/share/applications/org.example.notelode.desktop \
    ./usr/share/metainfo/org.example.notelode.metainfo.xml \
    ./usr/share/icons/hicolor/256x256/apps/notelode.png \
    ./usr/share/icons/hicolor/scalable/apps/notelode.svg \
    ./usr/share/man/man1/notelode.1.gz ./usr/share/doc/notelode/copyright \
    ./usr/share/doc/notelode/changelog.gz ./usr/share/doc/notelode/using.html \
    ./usr/share/notelode/translations/notelode_de.qm \
    ./usr/share/notelode/translations/notelode_es.qm \
    ./usr/share/notelode/translations/notelode_fr.qm; do
    check "the package holds $path" grep -q " $path\$" "$work/contents"
done
# Qt's own translations give the standard buttons the user's language.
check "Recommends names qt6-translations-l10n" \
    grep -qxF qt6-translations-l10n <(field Recommends | tr ',' '\n' | awk '{print $1}')
check "every file and folder belongs to root" \
    test -z "$(awk '$2 != "root/root"' "$work/contents")"
check "nothing outside /usr" test -z "$(awk '$6 !~ /^\.\/usr\//' "$work/contents")"

# Lintian: errors fail, and warnings fail unless accepted (with a reason) in
# packaging/lintian-accepted.txt.
lintian_status=0
lintian --fail-on none --tag-display-limit 0 -I "$deb" >"$work/lintian" 2>"$work/lintian.err" ||
    lintian_status=$?
check "lintian ran" test "$lintian_status" -eq 0
sed 's/^/     lintian: /' "$work/lintian"
accepted=$(grep -v '^#' "$src/packaging/lintian-accepted.txt" | grep -v '^$' || true)
unaccepted() { # unaccepted LINTIAN_OUTPUT
    grep -E '^[EW]: ' "$1" | while read -r _ _ tag _; do
        grep -qxF "$tag" <<<"$accepted" || echo "$tag"
    done
}
check "lintian: no error and no warning that is not accepted" test -z "$(unaccepted "$work/lintian")"

# The Debian source package in debian/ builds the same package: the same
# files with the same modes, the same dependencies and control fields, the
# version with its Debian revision. It is a third build of the program, so it
# runs where NOTELODE_DEBIAN_PACKAGE=1 asks for it (.ci/run does).
if [ "${NOTELODE_DEBIAN_PACKAGE:-0}" = 1 ]; then
    for tool in dpkg-buildpackage dh dpkg-parsechangelog; do
        command -v "$tool" >/dev/null ||
            { echo "FAIL the Debian source package check needs $tool (install debhelper)"; exit 1; }
    done
    debsrc=$work/debian-source/notelode
    copy_sources "$debsrc"
    check "debian/copyright is packaging/copyright" \
        cmp "$src/debian/copyright" "$src/packaging/copyright"
    debversion=$(dpkg-parsechangelog -l "$debsrc/debian/changelog" -S Version)
    check "debian/changelog: version $version with a Debian revision" \
        test "${debversion%-*}" = "$version" -a "${debversion%-*}" != "$debversion"
    if (cd "$debsrc" &&
        DEB_BUILD_OPTIONS="parallel=${NOTELODE_PACKAGE_JOBS:-8}" dpkg-buildpackage -us -uc -b) \
        >"$work/dpkg-buildpackage.log" 2>&1; then
        echo "ok   dpkg-buildpackage -us -uc -b"
    else
        echo "FAIL dpkg-buildpackage -us -uc -b"
        tail -40 "$work/dpkg-buildpackage.log" | sed 's/^/     /'
        failed=$((failed + 1))
    fi
    ddeb=$work/debian-source/notelode_${debversion}_$(dpkg --print-architecture).deb
    check "dpkg-buildpackage made $(basename "$ddeb")" test -f "$ddeb"
    if [ -f "$ddeb" ]; then
        # Modes and paths (dpkg-deb names the root folder itself, CPack does
        # not); dh_installchangelogs adds debian/changelog.
        listing() {
            dpkg-deb --contents "$1" |
                awk '$6 != "./" {l = $1 " " $6; if ($7 != "") l = l " " $7 " " $8; print l}' |
                sort
        }
        check "the two packages hold the same files" diff <(listing "$deb") \
            <(listing "$ddeb" | grep -vxF -- '-rw-r--r-- ./usr/share/doc/notelode/changelog.Debian.gz')
        check "the Debian package's Version is $debversion" \
            test "$(dpkg-deb -f "$ddeb" Version)" = "$debversion"
        depends() { dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//' | sort; }
        check "the two packages have the same Depends" diff <(depends "$deb") <(depends "$ddeb")
        for f in Package Architecture Maintainer Section Priority Homepage Description; do
            check "the two packages have the same $f" \
                diff <(dpkg-deb -f "$deb" "$f") <(dpkg-deb -f "$ddeb" "$f")
        done
        lintian --fail-on none --tag-display-limit 0 -I "$ddeb" >"$work/lintian-debian" 2>&1 || true
        sed 's/^/     lintian (debian\/): /' "$work/lintian-debian"
        check "lintian on the Debian package: no error and no warning that is not accepted" \
            test -z "$(unaccepted "$work/lintian-debian")"
    fi
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
exe=$root/usr/bin/notelode
check "the installed program is stripped" \
    test -z "$(readelf -S --wide "$exe" | grep -E ' \.(symtab|debug_info) ')"
check "the menu entry is valid" \
    desktop-file-validate "$root/usr/share/applications/org.example.notelode.desktop"
check "the menu entry names /usr/bin/notelode" \
    grep -qx 'Exec=/usr/bin/notelode' "$root/usr/share/applications/org.example.notelode.desktop"
check "the AppStream metadata is valid" \
    appstreamcli validate --no-net --pedantic \
    "$root/usr/share/metainfo/org.example.notelode.metainfo.xml"
check "the installed program answers --version" \
    test "$(env -u DISPLAY "$exe" --version)" = "Notelode Version $version"
# The installed translations are found from /usr/bin.
check "the installed program speaks German under LANGUAGE=de" \
    grep -q '^Aufruf: notelode' <(env -u DISPLAY LANGUAGE=de "$exe" --help)
check "the installed program speaks French under LANGUAGE=fr:de" \
    grep -q '^Usage : notelode' <(env -u DISPLAY LANGUAGE=fr:de "$exe" --help)
for lang in de es fr; do
    check "the menu entry has a $lang comment" \
        grep -q "^Comment\[$lang\]=" "$root/usr/share/applications/org.example.notelode.desktop"
    check "the AppStream metadata has a $lang summary" \
        grep -q "<summary xml:lang=\"$lang\">" \
        "$root/usr/share/metainfo/org.example.notelode.metainfo.xml"
done

# cmake --install with a prefix chosen only then: the menu entry names the
# program where it was put (quoted, for the blank), and the program finds its
# seed relative to itself.
prefix="$work/opt/note lode"
cmake --install "$work/build" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log"; exit 1; }
entry=$prefix/share/applications/org.example.notelode.desktop
check "cmake --install --prefix: the menu entry names the installed program" \
    grep -qxF "Exec=\"$prefix/bin/notelode\"" "$entry"
check "cmake --install --prefix: the menu entry is valid" desktop-file-validate "$entry"
check "cmake --install --prefix: the seed is where the program looks for it" \
    test -f "$prefix/share/notelode/Data/Prog/update.dat"

# The installed program, started as a user would, from the unpacked root.
check "the installed program end to end" env E2E_SCRIPT="$src/tests/e2e/e2e_installed.py" \
    bash "$src/tests/e2e/run_e2e.sh" "$exe" "$root/usr/share/notelode/Data"

echo "package test: $failed failed"
[ "$failed" -eq 0 ]
