#!/usr/bin/env bash
# The second chance in a real window with a real mouse: brimvex under a virtual X server, clicked by
# xdotool at the screen positions the end-to-end test read from the display list (the touch script that
# SecondChanceShot_screen_test_WxH leaves: the finger strip, "Watch video", the video break's
# close button).
#
#   xvfb-run -a -s "-screen 0 1300x2700x24" tests/e2e/window/second_chance.sh build/brimvex 1080x2340 \
#       /tmp/brimvex-second-chance-taps-1080x2340.txt
#
# Checks that the round was revived (the reward counts both parts of the round) and ended normally.
set -u
BIN=$1 SHAPE=$2 TAPS=$3
W=${SHAPE%x*} H=${SHAPE#*x}
read -r _ _ STRIP_X STRIP_Y < <(sed -n 1p "$TAPS")
read -r _ _ WATCH_X WATCH_Y < <(sed -n 3p "$TAPS")
read -r _ _ CLOSE_X CLOSE_Y < <(sed -n 5p "$TAPS")
D=$(mktemp -d /tmp/brimvex-window-XXXX)
"$BIN" --screen "$SHAPE" --seed 19 --software --profile "$D/profile.db" 2>"$D/stderr" &
GAME=$!
fail() { echo "FAILED: $*"; kill -TERM "$GAME" 2>/dev/null; exit 1; }
has() { grep -q "\"category\":\"$1\"" "$D/analytics.jsonl" 2>/dev/null; }
WIN=""
for _ in $(seq 1 100); do WIN=$(xdotool search --name Brimvex 2>/dev/null | head -1); [ -n "$WIN" ] && break; sleep 0.1; done
[ -n "$WIN" ] || fail "no window"
# The window is fitted to the display, so it may be smaller than the emulated screen: positions scale.
eval "$(xdotool getwindowgeometry --shell "$WIN")"
scale() { awk -v p="$1" -v win="$2" -v screen="$3" 'BEGIN { printf "%d", p * win / screen + 0.5 }'; }
click() {
    xdotool mousemove --window "$WIN" "$(scale "$1" "$WIDTH" "$W")" "$(scale "$2" "$HEIGHT" "$H")" mousedown 1
    sleep 0.05
    xdotool mouseup 1
}
for _ in $(seq 1 200); do grep -q screenview "$D/analytics.jsonl" 2>/dev/null && break; sleep 0.1; done
sleep 1
click "$STRIP_X" "$STRIP_Y"
# Left alone the ball dies; "Watch video" is tapped until the offer takes it (taps during play only press
# and lift, which turns nothing).
for _ in $(seq 1 240); do has save && break; click "$WATCH_X" "$WATCH_Y"; sleep 0.25; done
has save || fail "the offer never took the tap"
sleep 6
click "$CLOSE_X" "$CLOSE_Y"
for _ in $(seq 1 1200); do has "score 0" && break; sleep 0.1; done
has "score 0" || fail "the round never ended (frozen?)"
sleep 1
kill -TERM "$GAME"
wait "$GAME"
COINS=$(grep '"category":"coins"' "$D/analytics.jsonl" | sed 's/.*"action":"\([0-9]*\)".*/\1/')
SCORE=$(sqlite3 "$D/profile.db" "select value from kv where key = 'score0true'")
echo "round score $SCORE, reward $COINS coins; files in $D"
# Ten seconds before the offer earn four coins; a revived round plays on and earns more.
[ "${COINS:-0}" -gt 4 ] || fail "no revived play"
echo "passed"
