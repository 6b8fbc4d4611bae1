#!/usr/bin/env bash
# Prepares a Debian 12 machine for Dribbo and builds it. Safe to run again:
# every step checks first and does nothing when its work is already done.
#   tools/setup.sh [build-dir] [extra cmake arguments...]
# DRIBBO_BUILD_TARGETS="a b" builds only those targets (and what they need).
# With -DCMAKE_TOOLCHAIN_FILE=.../aarch64-linux-gnu.cmake among the arguments
# it also installs Debian's ARM64 cross compiler, user-mode QEMU and the
# arm64 packages of the dependencies (multiarch), and cross-builds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true
deps="$root/build-deps"

packages=(
  build-essential cmake pkg-config dpkg-dev
  googletest libgtest-dev libbenchmark-dev
  zlib1g-dev libtinyxml-dev libjpeg62-turbo-dev libpng-dev liblua5.1-0-dev
  libogg-dev libvorbis-dev libopenal-dev libgles-dev libegl-dev libgl1-mesa-dri libsdl2-dev
  python3 python3-pil python3-numpy vorbis-tools fonts-dejavu-core
  clang libclang-rt-14-dev
  xvfb xdotool libx11-dev
)

sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# The ARM64 cross build: what links the libraries and their test suites for
# arm64 and runs them (Mesa's arm64 driver draws for the tests that need GL).
# The window backend stays out of that build, and SDL with it.
cross=0
for arg in "$@"; do
  case "$arg" in -DCMAKE_TOOLCHAIN_FILE=*aarch64-linux-gnu.cmake) cross=1 ;; esac
done
cross_missing=()
if [ "$cross" -eq 1 ]; then
  # pkgconf:arm64 brings aarch64-linux-gnu-pkg-config, what cmake asks for
  # arm64's flags; the -dev packages only recommend it, so it is named here.
  cross_packages=(g++-aarch64-linux-gnu qemu-user-static)
  for p in pkgconf zlib1g-dev libtinyxml-dev libjpeg62-turbo-dev libpng-dev liblua5.1-0-dev libogg-dev libvorbis-dev \
      libopenal-dev libgles-dev libegl-dev libgl1-mesa-dri libgtest-dev; do
    cross_packages+=("$p:arm64")
  done
  for p in "${cross_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || cross_missing+=("$p")
  done
  if [ "${#cross_missing[@]}" -gt 0 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "setup: adding arm64 to dpkg's architectures"
    sudo_ dpkg --add-architecture arm64
  fi
fi

src_list=/etc/apt/sources.list.d/dribbo-deb-src.sources
need_src=0
[ -f "$deps/box2d/src/dynamics/b2_world.cpp" ] || need_src=1

if [ "$need_src" -eq 1 ] && ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "setup: adding a deb-src entry for Debian's archive"
  sudo_ tee "$src_list" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  sudo_ apt-get update -q
elif [ "${#missing[@]}" -gt 0 ] || [ "${#cross_missing[@]}" -gt 0 ]; then
  sudo_ apt-get update -q
fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi
# Without what the arm64 packages merely recommend: those are programs, and
# an arm64 program would take the place of the machine's own. Should an arm64
# package still need one of the machine's packages gone, apt stops instead.
if [ "${#cross_missing[@]}" -gt 0 ]; then
  echo "setup: installing ${cross_missing[*]}"
  sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends --no-remove \
    "${cross_missing[@]}"
fi

# Box2D 2.4.1 from Debian's source package, patched to the game's settings.
if [ "$need_src" -eq 1 ]; then
  echo "setup: fetching Debian's box2d source package"
  work=$(mktemp -d)
  (cd "$work" && apt-get source -q --download-only box2d=2.4.1-3 >/dev/null 2>&1 \
      || apt-get source -q --download-only box2d)
  dsc=$(ls "$work"/box2d_2.4.1*.dsc | head -n 1)
  rm -rf "$deps/box2d"
  mkdir -p "$deps"
  dpkg-source --no-check -x "$dsc" "$deps/box2d" >/dev/null
  common="$deps/box2d/include/box2d/b2_common.h"
  sed -i \
    -e 's/^#define b2_aabbExtension.*/#define b2_aabbExtension\t\t(0.01f * b2_lengthUnitsPerMeter)/' \
    -e 's/^#define b2_linearSlop.*/#define b2_linearSlop\t\t\t(0.001f * b2_lengthUnitsPerMeter)/' \
    -e 's/^#define b2_maxTranslation\t.*/#define b2_maxTranslation\t\t\t(1.0f * b2_lengthUnitsPerMeter)/' \
    "$common"
  grep -q '0.001f \* b2_lengthUnitsPerMeter' "$common"
  grep -q '(0.01f \* b2_lengthUnitsPerMeter)' "$common"
  grep -q 'b2_maxTranslation\s*(1.0f' "$common"
  rm -rf "$work"
fi

cmake -S "$root" -B "$build" -DDRIBBO_BOX2D_DIR="$deps/box2d" "$@" >/dev/null
targets=()
for t in ${DRIBBO_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
