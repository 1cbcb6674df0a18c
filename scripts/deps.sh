#!/usr/bin/env bash
# Installs every Debian package that building, testing and running KRBViewer need; only those missing.
set -euo pipefail

PACKAGES=(
  # toolchain and build
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # libraries
  nlohmann-json3-dev libssl-dev libjpeg62-turbo-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  libsdl2-dev libxcb1-dev libfreetype-dev libfontconfig-dev fonts-liberation2 libexif-dev libcurl4-openssl-dev
  # fonts that cover every string table: CJK, and Noto Sans Arabic (in fonts-noto-core)
  fonts-noto-cjk fonts-noto-core
  # the windows: Qt 6 Widgets, WebEngine and WebChannel, the map library, a screen for GUI tests
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev libjs-leaflet xvfb xauth
  # driving the program on that screen as a person would
  xdotool
  # independent tools that check what the program writes
  ffmpeg mtools dosfstools python3 sox libimage-exiftool-perl jpeginfo libxml2-utils gpsbabel
  # peak memory of the headless player (bench/peak_memory.sh)
  time bc
  # time-zone data (the time zone written to the card)
  tzdata
  # locale sources: the KML test builds a decimal-comma locale with localedef
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "deps.sh: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
