#!/usr/bin/env bash
# The Debian package as `cpack -G DEB` makes it from the build: its version, its Depends
# (from dpkg-shlibdeps, with minimum versions, and what the programs load at run time), the
# manual pages, the software centres' entry, the copyright file and the changelog, and no
# error or warning from lintian (where lintian is installed) but the experimental tag of
# the program folder. The removal list of `cmake --install` is not in it. With MAINTAINER,
# the package's maintainer and its changelog's are MAINTAINER. Skipped without dpkg's tools.
# usage: package_test.sh BUILD_DIR VERSION [MAINTAINER]
set -euo pipefail
build=$1
version=$2
maintainer=${3:-}
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp") >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$tmp/dravik_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb: $(ls "$tmp")"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in 'libc6 (>= ' 'libstdc++6 (>= ' 'libfftw3-double3 (>= ' 'libqt6widgets6 (>= ' \
              'libjack-jackd2-0 (>= ' qt6-qpa-plugins qt6-translations-l10n; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
dpkg-deb -c "$deb" | awk '{ print $6 }' >"$tmp/files"
for f in ./usr/bin/Dravik ./usr/bin/dravik-emulator ./usr/share/man/man1/Dravik.1.gz \
         ./usr/share/man/man1/dravik-emulator.1.gz ./usr/share/doc/dravik/copyright \
         ./usr/share/doc/dravik/changelog.gz ./usr/share/applications/dravik.desktop; do
  grep -qx -- "$f" "$tmp/files" || fail "not in the package: $f"
done
grep -q '^\./usr/share/metainfo/.*\.metainfo\.xml$' "$tmp/files" || fail "no metainfo in the package"
if grep -q 'installed_files' "$tmp/files"; then fail "the removal list is in the package"; fi
if [ -n "$maintainer" ]; then
  [ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "maintainer $(dpkg-deb -f "$deb" Maintainer)"
  trailer=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/dravik/changelog.gz | gunzip | grep '^ -- ')
  [[ $trailer == " -- $maintainer  "* ]] || fail "the changelog's maintainer: $trailer"
fi

if command -v lintian >/dev/null; then
  lintian --suppress-tags executable-in-usr-lib "$deb" >"$tmp/lintian" 2>&1 || true
  if grep -E '^[EW]: ' "$tmp/lintian"; then fail "lintian"; fi
fi
echo "package $(basename "$deb"): Depends: $depends"
