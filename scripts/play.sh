#!/usr/bin/env bash
# Plays the demo script in the headless simulator: from the splash through the
# title screen to the level-selection screen. Builds first when needed.
#   scripts/play.sh [SCRIPT]    (default: app/scripts/demo.txt)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
script=$(realpath "${1:-app/scripts/demo.txt}")
[ -x build/maplewhisk ] || bash scripts/setup.sh release
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
mkdir -p build
cmake --build build -j "$jobs" --target maplewhisk assets >build/play-build.log 2>&1 || {
  echo "play: the build failed; see build/play-build.log" >&2
  tail -n 30 build/play-build.log >&2
  exit 1
}

out="$root/build/play"
rm -rf "$out"
mkdir -p "$out"
cd "$out"
"$root/build/maplewhisk" --headless --script "$script" --trace "$out/trace.jsonl" --data "$out/data" \
    --assets "$root/build/assets" 2>"$out/stderr.log" || {
  echo "play: the simulator failed; see $out/stderr.log" >&2
  tail -n 20 "$out/stderr.log" >&2
  exit 1
}
echo "play: trace       $out/trace.jsonl ($(wc -l <"$out/trace.jsonl") events)"
for f in "$out"/*.png; do [ -e "$f" ] && echo "play: screenshot  $f"; done
for f in "$out"/*.json; do [ -e "$f" ] && echo "play: node tree   $f"; done
echo "play: scenes      $(grep -o '"ev":"scene","name":"[^"]*"' "$out/trace.jsonl" | sed 's/.*"name":"//; s/"$//' | paste -sd' ' -)"
