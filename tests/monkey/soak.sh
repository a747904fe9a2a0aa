#!/usr/bin/env bash
# Random play soak: many seeded random plays of every built level scene on the
# ASan+UBSan simulator, in parallel, each checked for sanitizer reports,
# aborts, hangs, missing files and error-like log lines.
#   tests/monkey/soak.sh [BUILD_DIR] [SEEDS] [INPUTS] [JOBS] [SCENES...]
#   defaults: build-asan 30 300 6, every scene (monkey_script --list)
#   MONKEY_ALONG=1: the inputs woven into each level's own play script
# Results go to BUILD_DIR/monkey/<scene>-<seed>/ (script, trace, output);
# the run ends with one line per failing play and a summary.
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-asan}; seeds=${2:-30}; inputs=${3:-300}; jobs=${4:-6}
shift $(( $# < 4 ? $# : 4 ))
build=$(realpath "$build")
gen=$build/tests/monkey_script
[ -x "$gen" ] || { echo "soak: build the monkey_script target in $build first" >&2; exit 2; }
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || mapfile -t scenes < <("$gen" --list | cut -d' ' -f1)
out=$build/monkey${MONKEY_ALONG:+-along}
mkdir -p "$out"
export build gen inputs out MONKEY_ALONG=${MONKEY_ALONG:-}

one() {
    local scene=$1 seed=$2 dir=$out/$1-$2
    rm -rf "$dir"; mkdir -p "$dir/data"
    "$gen" "$scene" "$seed" "$inputs" tests/levels ${MONKEY_ALONG:+--along} > "$dir/play.txt" || { echo "FAIL $scene $seed generator"; return; }
    local secs seedopt=(--seed "$seed")
    secs=$(sed -n 's/^# seconds //p' "$dir/play.txt")
    # level 10's later scenes are reached by a play that needs the default
    # seed (the race), and so is every woven play
    "$gen" --list | grep -q "^$scene default-seed" && seedopt=()
    [ -n "${MONKEY_ALONG:-}" ] && seedopt=()
    # a hang: far longer than the play (the ASan build runs ~15x faster than
    # the clock; allow the clock itself plus a minute)
    local limit=$(awk -v s="$secs" 'BEGIN{printf "%d", s + 60}')
    local start=$SECONDS
    # in the play's own folder: a woven play's `shot` and `tree` files land there
    (cd "$dir" && ASAN_OPTIONS=detect_leaks=1 timeout -s KILL "$limit" "$build/maplewhisk" --headless \
        --script play.txt --trace trace.jsonl --data data --assets "$build/assets" "${seedopt[@]}" > out.txt 2>&1)
    local rc=$? took=$((SECONDS - start)) why=""
    [ $rc -eq 137 ] && why="hang (killed after ${limit}s)"
    [ -z "$why" ] && [ $rc -ne 0 ] && why="exit $rc"
    grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:|terminate called|Assertion" "$dir/out.txt" && why="$why sanitizer/abort"
    grep -q '"ev":"missing"' "$dir/trace.jsonl" 2>/dev/null && why="$why missing"
    grep '"ev":"log"' "$dir/trace.jsonl" 2>/dev/null | grep -qE 'assert|Assert|Error|error|not found|failed|Failed' && why="$why error-log"
    if [ -n "$why" ]; then echo "FAIL $scene $seed ($secs s simulated, ${took}s):$why"; else echo "ok $scene $seed $secs ${took}s"; rm -rf "$dir"; fi
}
export -f one
for s in "${scenes[@]}"; do for ((i = 1; i <= seeds; i++)); do echo "$s $i"; done; done |
    xargs -P "$jobs" -n 2 bash -c 'one "$0" "$1"' | tee "$out/results.txt" | grep -v '^ok '
awk '{n++} /^FAIL/{f++} /^ok/{sim+=$4} END{printf "soak: %d plays, %d failed, %.1f simulated minutes passed\n", n, f, sim/60}' "$out/results.txt"
