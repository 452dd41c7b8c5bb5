#!/usr/bin/env bash
# Installs the Debian packages Korvane needs, listed by what needs them:
#   scripts/install-deps.sh                  every list (`make deps`)
#   scripts/install-deps.sh build            what building the programs needs
#   scripts/install-deps.sh build run test   several lists
#   scripts/install-deps.sh --list build     prints a list, one package a line
# Idempotent: asks apt only for what is missing, and updates the package lists
# only when something is. Works as root or through sudo.
set -euo pipefail

# Building the four programs: the tools, then the development packages of the
# libraries they link (README.md lists these).
build=(
  cmake ninja-build g++ pkg-config
  # user interface and drawing
  libgtk-3-dev libcairo2-dev libpango1.0-dev
  # picture files (PICT is read and written by the program itself)
  libpng-dev libjpeg-dev libtiff-dev libpoppler-glib-dev
  # movies and sound
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  portaudio19-dev libsndfile1-dev
)
# Running them: the interface fonts (the font table's fontconfig column).
run=(fonts-liberation2 fonts-urw-base35 fonts-dejavu-core)
# Working on them: the Makefile's commands and the compiler cache.
develop=(make ccache)
# The tests.
test=(
  libgtest-dev
  # the PICT reader and writer are held to ImageMagick's reading (the
  # programs do not link it)
  libmagickwand-6.q16-dev
  # the install test checks the desktop entries, the metainfo and the types
  desktop-file-utils appstream libxml2-utils shared-mime-info x11-utils
  # GUI tests on a virtual display
  xvfb xauth libxtst-dev dbus-daemon
  # a window manager for the tests of window places (skipped without one)
  openbox
)
# Fuzzing.
fuzz=(clang libclang-rt-14-dev)
# Benchmarks (the benchmark library, a reference noise library, a reference blur).
bench=(libbenchmark-dev libnoise-dev libvips-dev)
purposes=(build run develop test fuzz bench)

list=false
if [ "${1:-}" = --list ]; then
  list=true
  shift
fi
[ $# -gt 0 ] || set -- "${purposes[@]}"
packages=()
for purpose; do
  case " ${purposes[*]} " in
    *" $purpose "*) ;;
    *) echo "install-deps: no list named '$purpose' (${purposes[*]})" >&2; exit 2 ;;
  esac
  declare -n chosen=$purpose
  packages+=("${chosen[@]}")
  unset -n chosen
done
if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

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
