#!/usr/bin/env bash
# Installs the Debian packages the build needs (idempotent) and builds the game.
#   scripts/setup.sh [release|asan|tsan]   (default: release, into build/: -O3 with
#   debug information, the build the game is played and measured in)
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake pkg-config ccache
  libpixman-1-dev libpng-dev libfreetype-dev libplist-dev libsimdjson-dev zlib1g-dev
  libsdl2-dev libsdl2-mixer-dev default-jdk-headless
  libgtest-dev libgmock-dev libbenchmark-dev
  espeak-ng lame fonts-dejavu-core xvfb xauth libopencv-dev)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/default-java}
kind=${1:-release}
case "$kind" in
  release) dir=build; flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  asan) dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DMW_SANITIZE=ON -DMW_BENCH=OFF) ;;
  tsan) dir=build-tsan; flags=(-DCMAKE_BUILD_TYPE=Debug -DMW_TSAN=ON -DMW_BENCH=OFF) ;;
  *) echo "setup: unknown build kind $kind" >&2; exit 2 ;;
esac
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dir" "${flags[@]}" "${launcher[@]}" -DJAVA_HOME="$JAVA_HOME" >/dev/null
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --build "$dir" -j "$jobs"
