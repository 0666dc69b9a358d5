#!/usr/bin/env bash
# Shared set-up of ./test and ./run: install the Debian packages that are missing, then
# configure and build in build/ (or $DRAVIK_BUILD_DIR): everything, or only the targets given
# as arguments.
set -euo pipefail

packages=(qt6-base-dev qt6-serialport-dev libfftw3-dev googletest libgtest-dev
          libbenchmark-dev cmake ninja-build xvfb xauth ccache pkg-config g++
          libsleef-dev libeigen3-dev fonts-wqy-microhei qt6-translations-l10n
          libjack-jackd2-dev portaudio19-dev zlib1g-dev lld)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  as_root=()
  if [ "$(id -u)" != 0 ]; then as_root=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$("$top/scripts/build-dir.sh")

flags=()
if [ "${DRAVIK_SANITIZE:-0}" = 1 ]; then
  # Address and undefined-behaviour checks, stopping at the first report; -O1 keeps the
  # stacks readable and the build short. GCC leaves a NaN or huge value turned into an
  # integer out of its undefined-behaviour set, clang does not: both check it here.
  san="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
  flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
         "-DCMAKE_CXX_FLAGS=$san" "-DCMAKE_EXE_LINKER_FLAGS=$san")
else
  flags=(-DCMAKE_BUILD_TYPE=${DRAVIK_BUILD_TYPE:-RelWithDebInfo})
fi

# Warnings are errors with GCC, the compiler the code is kept clean for; clang (CXX=clang++)
# builds it with its warnings shown.
werror=ON
case "$(basename "${CXX:-c++}")" in clang*) werror=OFF ;; esac
cmake -S "$top" -B "$build" -G Ninja "${flags[@]}" -DDRAVIK_WERROR=$werror >/dev/null
targets=()
if (($#)); then targets=(--target "$@"); fi
cmake --build "$build" "${targets[@]}" -- ${DRAVIK_BUILD_ARGS:-}
