#!/usr/bin/env bash
# Regenerates the program's two sounds with sox:
#   ID_START.wav   rising chime, Microsoft ADPCM, mono, 22050 Hz, 512-byte blocks, 46806 samples
#   ID_FINISH.wav  falling chime, 8-bit unsigned PCM, mono, 22050 Hz, 41057 samples
# Each note is a sine with a quick attack and a long fade; the notes overlap.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

chime() { # output, note length and spacing in seconds, frequencies...
    local out=$1 length=$2 step=$3
    shift 3
    local parts=() i=0
    for f in "$@"; do
        local delay
        delay=$(echo "$i * $step" | bc -l)
        sox -D -n -r 22050 -c 1 -b 16 "$tmp/n$i.wav" synth "$length" sine "$f" \
            fade q 0.01 "$length" "$(echo "$length - 0.05" | bc -l)" vol 0.22 pad "$delay" 0
        parts+=(-v 1 "$tmp/n$i.wav")
        i=$((i + 1))
    done
    sox -D -m "${parts[@]}" -b 16 "$out"
}

chime "$tmp/start.wav" 1.7 0.2 523.25 659.25 783.99 1046.50
sox -D "$tmp/start.wav" -e ms-adpcm -b 4 ID_START.wav trim 0 46806s
chime "$tmp/finish.wav" 1.4 0.18 1046.50 783.99 659.25 523.25
sox -D "$tmp/finish.wav" -e unsigned-integer -b 8 ID_FINISH.wav trim 0 41057s
soxi ID_START.wav ID_FINISH.wav
