#!/usr/bin/env bash
# Prints the build folder of ./test and ./run: $DRAVIK_BUILD_DIR or build/, with
# "-sanitize" added for a DRAVIK_SANITIZE=1 build so that the two never share objects.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DRAVIK_BUILD_DIR:-$top/build}
if [ "${DRAVIK_SANITIZE:-0}" = 1 ]; then build=$build-sanitize; fi
echo "$build"
