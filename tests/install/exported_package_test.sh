#!/usr/bin/env bash
# A package made from an exported tree (no .git, as a release archive unpacks), configured
# into a build folder of its own that takes the programs and their files from BUILD_DIR
# (only the configuration differs). With no maintainer anywhere it still configures and the
# package step refuses, naming what failed and how to give one; with DEBFULLNAME and
# DEBEMAIL it passes the package test, lintian included, with them as the maintainer and
# SOURCE_DATE_EPOCH as the date. Skipped without dpkg's tools.
# usage: exported_package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1
source=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
# Whether the log says it, over CMake's line breaks.
says() { tr -s ' \n' '  ' <"$1" | grep -qF -- "$2"; }

# The tree without .git and without build folders, group-writable as `git archive` writes
# it (and tar unpacks it for root).
tree=$tmp/dravik-$version
mkdir "$tree"
for entry in "$source"/* "$source"/.[!.]*; do
  [ -e "$entry" ] || continue
  [ "$(basename "$entry")" = .git ] && continue
  [ -f "$entry/CMakeCache.txt" ] && continue
  cp -a "$entry" "$tree/"
done
[ -f "$tree/CMakeLists.txt" ] || fail "nothing exported from $source"
chmod -R g+w "$tree"
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
out=$tmp/build
configure() {
  env -u DEBEMAIL -u DEBFULLNAME -u SOURCE_DATE_EPOCH "$@" \
    cmake -S "$tree" -B "$out" ${generator:+-G "$generator"} -DBUILD_TESTING=OFF \
    >"$tmp/configure.log" 2>&1 || { cat "$tmp/configure.log"; fail "configure $*"; }
}

configure
says "$tmp/configure.log" 'The package has no maintainer: git cannot read' ||
  { cat "$tmp/configure.log"; fail "no word on the missing maintainer"; }
mkdir -p "$out/bin"
cp -a "$build/bin/." "$out/bin/"
if (cd "$out" && cpack -G DEB -B "$tmp/refused") >"$tmp/refused.log" 2>&1; then
  fail "packaged without a maintainer"
fi
for said in 'no maintainer' 'git cannot read' 'DEBEMAIL is not set' 'DEBFULLNAME' \
            'DRAVIK_PACKAGE_MAINTAINER='; do
  says "$tmp/refused.log" "$said" || { cat "$tmp/refused.log"; fail "the refusal does not say '$said'"; }
done

maintainer='Ada Tester <ada.tester@example.org>'
# Configured again and packaged with no build between, as a user who was refused does.
configure DEBFULLNAME='Ada Tester' DEBEMAIL=ada.tester@example.org SOURCE_DATE_EPOCH=1700000000
grep -qx " -- $maintainer  Tue, 14 Nov 2023 22:13:20 +0000" "$out/share/doc/dravik/changelog" ||
  fail "changelog: $(tail -1 "$out/share/doc/dravik/changelog")"
bash "$here/package_test.sh" "$out" "$version" "$maintainer"
