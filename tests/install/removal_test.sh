#!/usr/bin/env bash
# The README's removal of an install by `cmake --install`: installed twice into an empty
# prefix, then the install and package tests run from the same build folder (each of them
# installs or packages from it again, elsewhere), then the README's command with this
# prefix for ~/.local: the prefix holds what it held before, nothing.
# usage: removal_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1
source=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

prefix=$tmp/prefix
mkdir "$prefix"
for _ in 1 2; do
  cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install"; }
done
[ -f "$prefix/lib/dravik/installed_files.txt" ] || fail "no removal list installed"

bash "$here/install_test.sh" "$build" >"$tmp/tests.log" 2>&1 || { cat "$tmp/tests.log"; fail "the install test"; }
status=0
bash "$here/package_test.sh" "$build" "$version" >>"$tmp/tests.log" 2>&1 || status=$?
[ "$status" = 0 ] || [ "$status" = 77 ] || { cat "$tmp/tests.log"; fail "the package test"; }

removal=$(grep -E '^    \(cd ~/\.local && .*installed_files\.txt\)$' "$source/README.md") ||
  fail "no removal command in the README"
removal=${removal//\~\/.local/\"$prefix\"}
(cd "$tmp" && bash -euc "$removal") || fail "the README's removal: $removal"
left=$(cd "$prefix" && find . -mindepth 1)
[ -z "$left" ] || fail "left after the README's removal: $left"
echo "removed by: $removal"
