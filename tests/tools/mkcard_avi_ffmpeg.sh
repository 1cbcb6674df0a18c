#!/usr/bin/env bash
# FFmpeg's reader accepts mkcard's recordings: PCM and IMA ADPCM, plain and across "AVIX" parts.
# krbinspect reads an enciphered one back with its key only.
# Usage: mkcard_avi_ffmpeg.sh MKCARD KRBINSPECT
set -euo pipefail
mkcard=$1
krbinspect=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

check() {  # file, frames, audio codec
  local probe
  probe=$(ffprobe -v error -show_streams -count_packets -of flat "$1")
  grep -q 'streams.stream.0.codec_name="mjpeg"' <<<"$probe" || { echo "$1: no mjpeg stream"; exit 1; }
  grep -q "streams.stream.0.nb_read_packets=\"$2\"" <<<"$probe" || { echo "$1: not $2 frames"; echo "$probe"; exit 1; }
  grep -q "streams.stream.1.codec_name=\"$3\"" <<<"$probe" || { echo "$1: no $3 stream"; exit 1; }
  local errors
  errors=$(ffmpeg -nostdin -v error -i "$1" -f null - 2>&1)
  [ -z "$errors" ] || { echo "$1: $errors"; exit 1; }
}

"$mkcard" avi "$dir/pcm.avi" --frames 95 --size 320x240 >/dev/null
check "$dir/pcm.avi" 95 pcm_s16le
"$mkcard" avi "$dir/adpcm.avi" --frames 64 --size 320x240 --audio adpcm >/dev/null
check "$dir/adpcm.avi" 64 adpcm_ima_wav
"$mkcard" avi "$dir/parts.avi" --frames 200 --size 320x240 --part-limit 200000 >/dev/null
[ "$(head -c 4 "$dir/parts.avi")" = RIFF ]
[ "$(grep -c AVIX "$dir/parts.avi" || true)" -ge 1 ]
check "$dir/parts.avi" 200 pcm_s16le
"$mkcard" avi "$dir/parts-adpcm.avi" --frames 200 --size 320x240 --part-limit 200000 --audio adpcm >/dev/null
check "$dir/parts-adpcm.avi" 200 adpcm_ima_wav
"$mkcard" avi "$dir/enc.avi" --frames 45 --size 320x240 --password "sample key" >/dev/null
[ "$(head -c 4 "$dir/enc.avi")" = 'g^[[' ]
"$krbinspect" avi "$dir/enc.avi" --password "sample key" | grep -q '"video_read": 45'
if "$krbinspect" avi "$dir/enc.avi" --password "other key" >/dev/null 2>&1; then echo "wrong key accepted"; exit 1; fi
if "$krbinspect" avi "$dir/enc.avi" >/dev/null 2>&1; then echo "opened without a key"; exit 1; fi
echo "mkcard avi: ffprobe and ffmpeg accept every file; krbinspect reads the enciphered one with its key"
