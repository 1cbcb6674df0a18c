#!/usr/bin/env bash
# Builds KRBViewer and shows what it reads: for now the drive table (removable drives and the card
# images named by KRBVIEWER_CARD_IMAGES).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
./build/tools/krbinspect drives
