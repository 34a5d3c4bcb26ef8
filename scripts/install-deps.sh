#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Quick when all is present: apt is only asked when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  clang lld libclang-rt-dev
  qt6-base-dev libqt6opengl6-dev
  libgl-dev libglu1-mesa-dev libglew-dev
  libfreeimage-dev libftgl-dev
  zlib1g-dev libminizip-dev
  libcollada-dom-dev
  libcgal-dev libgmp-dev libmpfr-dev
  libomp-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libxtst-dev
  xvfb xauth xdotool
  fonts-nanum
  zip unzip
  python3-collada
  python3-ezdxf
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests check that text files keep a decimal point under a comma-decimal
# locale, so one such locale must exist.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
