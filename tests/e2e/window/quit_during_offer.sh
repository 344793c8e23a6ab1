#!/usr/bin/env bash
# Closing the game (SIGTERM, which SDL turns into the window's quit event) while the second chance is
# offered: the round's score must be in the profile afterwards. The finger strip's position comes from
# the touch script SecondChanceShot_screen_test_WxH leaves.
#
#   xvfb-run -a -s "-screen 0 1300x1300x24" tests/e2e/window/quit_during_offer.sh build/brimvex 768x1024 \
#       /tmp/brimvex-second-chance-taps-768x1024.txt
set -u
BIN=$1 SHAPE=$2 TAPS=$3
W=${SHAPE%x*} H=${SHAPE#*x}
read -r _ _ STRIP_X STRIP_Y < <(sed -n 1p "$TAPS")
D=$(mktemp -d /tmp/brimvex-quit-XXXX)
"$BIN" --screen "$SHAPE" --seed 19 --software --profile "$D/profile.db" 2>"$D/stderr" &
GAME=$!
WIN=""
for _ in $(seq 1 100); do WIN=$(xdotool search --name Brimvex 2>/dev/null | head -1); [ -n "$WIN" ] && break; sleep 0.1; done
[ -n "$WIN" ] || { echo "FAILED: no window"; kill -TERM "$GAME"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$WIN")"
scale() { awk -v p="$1" -v win="$2" -v screen="$3" 'BEGIN { printf "%d", p * win / screen + 0.5 }'; }
for _ in $(seq 1 200); do grep -q screenview "$D/analytics.jsonl" 2>/dev/null && break; sleep 0.1; done
sleep 1
xdotool mousemove --window "$WIN" "$(scale "$STRIP_X" "$WIDTH" "$W")" "$(scale "$STRIP_Y" "$HEIGHT" "$H")" mousedown 1
sleep 0.05
xdotool mouseup 1
sleep 15.5 # seed 19's ball dies after about thirteen seconds; the offer then counts down for five
grep -q '"category":"score 0"' "$D/analytics.jsonl" && { echo "FAILED: the round ended before the quit"; exit 1; }
kill -TERM "$GAME"
wait "$GAME"
SCORE=$(sqlite3 "$D/profile.db" "select value from kv where key = 'score0true'")
COINS=$(sqlite3 "$D/profile.db" "select value from kv where key = 'coins'")
[ -n "$SCORE" ] || { echo "FAILED: the score was lost"; exit 1; }
# The round's end is settled before the process ends: its coins paid, its report sent.
[ "${COINS:-0}" -gt 0 ] || { echo "FAILED: the round's coins were lost"; exit 1; }
grep -q '"category":"score 0"' "$D/analytics.jsonl" || { echo "FAILED: the round's report was lost"; exit 1; }
echo "score $SCORE and $COINS coins stored, report sent; passed"
