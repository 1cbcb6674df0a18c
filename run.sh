#!/usr/bin/env bash
# Builds KRBViewer and shows what it reads: a sample card image (laid down by the card writer's format,
# with three recordings, one of them locked) and a sample recording, both made by mkcard into
# out/samples/, then printed by krbinspect as the engine reads them; and the drive table. Then starts
# KRBViewer with the sample card as its card.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# a class header that came with a new checkout is not seen by Qt's code generation while its stamp stands
find build -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build build -j "$(nproc)"

samples=out/samples
mkdir -p "$samples"
card=$samples/card.img
recording=$samples/recording.avi
[ -f "$card" ] || ./build/tools/mkcard card "$card" --size $((8 * 1024 * 1024 * 1024)) --recordings 3 --locked 2
[ -f "$recording" ] || ./build/tools/mkcard avi "$recording" --frames 60 --size 640x480 --audio adpcm

echo "== the sample card ($card), as the card file system lists it"
./build/tools/krbinspect card "$card"
echo "== the sample recording ($recording), as the AVI reader reads it"
./build/tools/krbinspect avi "$recording"
echo "== the drive table (removable drives and KRBVIEWER_CARD_IMAGES)"
export KRBVIEWER_CARD_IMAGES="$(pwd)/$card${KRBVIEWER_CARD_IMAGES:+:$KRBVIEWER_CARD_IMAGES}"
./build/tools/krbinspect drives
echo "== KRBViewer on the sample card"
exec ./build/src/app/KRBViewer
