#!/usr/bin/env bash
# Makes the built-in voice and effect clips (host/shell/media/clips/*.wav) and
# their resource file. Spoken clips: espeak-ng, Mandarin from pinyin; effects:
# sox. All 22050 Hz mono 16-bit, with the silence trimmed off.
# Needs espeak-ng and sox. Run from anywhere; the output is committed.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/host/shell/media/clips"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

speak() { # name pinyin
  espeak-ng -v cmn-latn-pinyin -s 185 -a 160 -w "$tmp/raw.wav" "$2"
  sox "$tmp/raw.wav" -r 22050 -c 1 -b 16 "$out/$1.wav" silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse norm -1
}

nums=(ling2 yi1 er4 san1 si4 wu3 liu4 qi1 ba1 jiu3 shi2 "shi2 yi1" "shi2 er4")
for n in $(seq 1 12); do
  speak "${n}h" "${nums[$n]} hao4"
  speak "${n}qdcg" "${nums[$n]} hao4 qiang3 da2 cheng2 gong1"
  speak "${n}qdsb" "${nums[$n]} hao4 qiang3 da2 fan4 gui1"
done
speak djs3 "san1"
speak djs2 "er4"
speak djs1 "yi1"
speak djs0 "kai1 shi3"

# Success: a rising three-note chime. Foul: a low double buzz.
sox -n -r 22050 -c 1 -b 16 "$out/qdcg.wav" synth 0.14 sine 784 : synth 0.14 sine 988 : synth 0.32 sine 1319 fade 0 0.32 0.2 gain -4
sox -n -r 22050 -c 1 -b 16 "$out/qdfg.wav" synth 0.25 square 150 : synth 0.08 sine 0 : synth 0.35 square 150 fade 0 0.35 0.1 gain -12

{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  echo '<qresource prefix="/clips">'
  for f in "$out"/*.wav; do
    b=$(basename "$f")
    echo "  <file alias=\"$b\">clips/$b</file>"
  done
  echo '</qresource>'
  echo '</RCC>'
} > "$out/../voice_clips.qrc"
du -ch "$out"/*.wav | tail -1
