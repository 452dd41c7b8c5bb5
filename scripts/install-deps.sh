#!/usr/bin/env bash
# Installs every Debian package Korvane needs to build, test, fuzz and benchmark.
# Idempotent: asks apt only for what is missing, and updates the package lists
# only when something is. Works as root or through sudo.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ make pkg-config ccache libgtest-dev libbenchmark-dev
  # user interface and drawing
  libgtk-3-dev libcairo2-dev libpango1.0-dev
  # the editor in the desktop's menus and as the opener of its documents;
  # the install test checks the desktop entries, the metainfo and the types
  desktop-file-utils appstream libxml2-utils shared-mime-info x11-utils
  # interface fonts (the font table's fontconfig column)
  fonts-liberation2 fonts-urw-base35 fonts-dejavu-core
  # picture files
  libpng-dev libjpeg-dev libtiff-dev libpoppler-glib-dev
  # PICT pictures only (ImageMagick held to its PICT coder)
  libmagickwand-6.q16-dev
  # movies and sound
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  portaudio19-dev libsndfile1-dev
  # GUI tests on a virtual display
  xvfb xauth libxtst-dev dbus-daemon
  # a window manager for the tests of window places (skipped without one)
  openbox
  # fuzzing
  clang libclang-rt-14-dev
  # benchmarks (reference noise library; reference blur)
  libnoise-dev libvips-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
