#!/usr/bin/env bash
# Prints the build folder of ./test and ./run: $DRAVIK_BUILD_DIR or build/, with "-clang"
# added when CXX is clang and "-sanitize" for a DRAVIK_SANITIZE=1 build, so that builds of
# different compilers or checks never share a folder.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DRAVIK_BUILD_DIR:-$top/build}
case "$(basename "${CXX:-c++}")" in clang*) build=$build-clang ;; esac
if [ "${DRAVIK_SANITIZE:-0}" = 1 ]; then build=$build-sanitize; fi
echo "$build"
