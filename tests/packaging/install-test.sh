#!/usr/bin/env bash
# Builds the .deb with cpack, checks its fields and contents, unpacks it into a scratch root with
# dpkg -x and runs the unpacked program through tests/e2e/lirko-e2e.sh (under its own Xvfb, on a
# throw-away demo database): first start, restart with lir.xml, start failures, --demo.
# As root with CI=true it also installs the package with dpkg -i, runs the installed program the
# same way and removes the package again; a lirko package that was already installed is left alone.
# Usage: install-test.sh SOURCE_DIR BUILD_DIR   (LIRKO_KEEP_SCRATCH=1 keeps the scratch folder)
set -euo pipefail

source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)

for tool in cpack dpkg-deb desktop-file-validate update-desktop-database update-mime-database gio \
    Xvfb xdotool python3 isql-fb; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lirko-packaging.XXXXXX")
system_installed=0

cleanup() {
    if [ "$system_installed" = 1 ]; then
        dpkg -r lirko > /dev/null 2>&1 || echo "WARNING: dpkg -r lirko failed" >&2
    fi
    if [ -n "${LIRKO_KEEP_SCRATCH:-}" ]; then echo "kept $scratch"; else rm -rf "$scratch"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

step() { echo "--- $*"; }

# ---------------------------------------------------------------- the package
step "cpack"
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/package" > "$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack did not build the package"; }
deb=$(ls "$scratch"/package/lirko_*.deb 2> /dev/null | head -n 1)
[ -f "$deb" ] || fail "no lirko_*.deb in $scratch/package"
echo "built $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
expect_field() { # name expected
    [ "$(field "$1")" = "$2" ] || fail "field $1 is '$(field "$1")', expected '$2'"
}
expect_field Package lirko
expect_field Section database
expect_field Maintainer "Lirko developers"
version=$(sed -n 's/^project(Lirko VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
expect_field Version "$version"
depends=$(field Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libfbclient2; do
    # Each dependency as a whole name, optionally with a version.
    echo ", $depends," | grep -Eq "[ ,]$package( \([^)]*\))?," || fail "Depends lacks $package: $depends"
done
echo ", $(field Recommends)," | grep -Eq "[ ,]firebird3.0-server-core( \([^)]*\))?," ||
    fail "Recommends lacks firebird3.0-server-core: $(field Recommends)"

root="$scratch/root"
step "dpkg -x"
dpkg -x "$deb" "$root"
for file in usr/bin/lirko usr/share/applications/lirko.desktop \
    usr/share/icons/hicolor/scalable/apps/lirko.svg usr/share/man/man1/lirko.1.gz \
    usr/share/metainfo/lirko.metainfo.xml usr/share/doc/lirko/copyright \
    usr/share/mime/packages/lirko.xml; do
    [ -f "$root/$file" ] || fail "the package lacks /$file"
done
[ -x "$root/usr/bin/lirko" ] || fail "/usr/bin/lirko is not executable"
desktop-file-validate "$root/usr/share/applications/lirko.desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=lirko --demo' "$root/usr/share/applications/lirko.desktop" ||
    fail "the desktop entry has no demo action"
grep -qx 'Exec=lirko %f' "$root/usr/share/applications/lirko.desktop" ||
    fail "the desktop entry does not open a file it is given"
grep -qx 'MimeType=application/x-firebird-database;' "$root/usr/share/applications/lirko.desktop" ||
    fail "the desktop entry names no database file type"
grep -q '<glob pattern="\*.fdb"/>' "$root/usr/share/mime/packages/lirko.xml" ||
    fail "the file type does not take *.fdb"
if command -v xmllint > /dev/null; then
    xmllint --noout "$root/usr/share/mime/packages/lirko.xml" || fail "the file type is not well-formed XML"
fi
# What a file manager makes of database files with the package's file type and desktop entry
# alone (the caches that dpkg's triggers build on a system): the type by name, any case, and
# Lirko as the program that opens it.
desktop="$scratch/desktop"
mkdir -p "$desktop/share/mime/packages" "$desktop/share/applications" "$desktop/bin" "$desktop/files"
cp "$root/usr/share/mime/packages/lirko.xml" "$desktop/share/mime/packages/"
cp "$root/usr/share/applications/lirko.desktop" "$desktop/share/applications/"
ln -s "$root/usr/bin/lirko" "$desktop/bin/lirko"
update-mime-database "$desktop/share/mime"
update-desktop-database "$desktop/share/applications"
in_desktop() {
    env PATH="$desktop/bin:$PATH" XDG_DATA_DIRS="$desktop/share" XDG_DATA_HOME="$desktop/home" \
        XDG_CONFIG_HOME="$desktop/home" XDG_CONFIG_DIRS="$desktop/home" "$@"
}
for name in employee.fdb EMPLOYEE.FDB Old.Gdb; do
    head -c 4096 /dev/urandom >"$desktop/files/$name"
    type=$(in_desktop gio info -a standard::content-type "$desktop/files/$name" | sed -n 's/^ *standard::content-type: //p')
    [ "$type" = application/x-firebird-database ] || fail "$name is taken as '$type'"
done
# Read whole first: grep -q ends at its match, and with pipefail the writer it leaves behind could
# fail the pipe on a busy machine.
opener=$(in_desktop gio mime application/x-firebird-database)
grep -q '^Default application .*: lirko.desktop$' <<<"$opener" ||
    fail "Lirko does not open database files: $opener"
grep -qx 'License: MIT' "$root/usr/share/doc/lirko/copyright" || fail "the copyright file names no MIT licence"
grep -q '<project_license>MIT</project_license>' "$root/usr/share/metainfo/lirko.metainfo.xml" ||
    fail "the metainfo names no licence"
if command -v appstreamcli > /dev/null; then
    # Errors fail; the warning about the short component id is known.
    if appstreamcli validate --no-net "$root/usr/share/metainfo/lirko.metainfo.xml" | grep '^E:'; then
        fail "the metainfo file has errors"
    fi
fi
if command -v groff > /dev/null; then
    warnings=$(zcat "$root/usr/share/man/man1/lirko.1.gz" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "the manual page has groff warnings: $warnings"
fi

# ---------------------------------------------------------------- the program
# The packaged program goes through the same runs as the built one: first start, restart with
# lir.xml, and the start failures.
run_program() { # binary label
    step "$2: end-to-end runs"
    bash "$source_dir/tests/e2e/lirko-e2e.sh" "$1" "$source_dir" || fail "the $2 program failed its runs"
}

run_program "$root/usr/bin/lirko" unpacked

# ---------------------------------------------------------------- dpkg -i in CI
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
    if dpkg-query -W -f='${Status}' lirko 2> /dev/null | grep -q 'installed'; then
        echo "lirko is already installed on this system: dpkg -i skipped"
    else
        step "dpkg -i"
        system_installed=1
        dpkg -i "$deb" > "$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -i failed"; }
        desktop-file-validate /usr/share/applications/lirko.desktop || fail "the installed desktop entry is not valid"
        [ "$(command -v lirko)" = /usr/bin/lirko ] || fail "lirko is not on the PATH after dpkg -i"
        run_program /usr/bin/lirko installed
        dpkg -r lirko > "$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -r failed"; }
        system_installed=0
        [ ! -e /usr/bin/lirko ] || fail "/usr/bin/lirko is still there after dpkg -r"
    fi
fi

echo "PASS"
