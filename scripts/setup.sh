#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12, once: the MinGW-w64 cross
# compiler, zlib for both targets, GoogleTest's sources, Wine (32-bit), Xvfb, ImageMagick,
# Japanese fonts, the ja_JP.UTF-8 locale, the help compiler, and the release tools (zip, dpkg-dev,
# lintian).
set -euo pipefail

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

packages=(
  build-essential cmake ninja-build pkg-config
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
  zlib1g-dev libz-mingw-w64-dev googletest libbenchmark-dev
  clang-14 libclang-rt-14-dev
  wine wine32 wine64 xvfb xauth x11-utils xdotool imagemagick fonts-noto-cjk fonts-ipafont-gothic
  locales fp-utils zip unzip dpkg-dev lintian man-db
)

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  missing=("${packages[@]}")
else
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
fi
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Wine decodes Linux file names with the process locale: Japanese names need ja_JP.UTF-8.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  $SUDO sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen
fi
