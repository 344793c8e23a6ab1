#!/usr/bin/env bash
# The second chance's video countdown as a real window shows it, drawn by the software renderer: a round
# started by a click in the finger strip, "Watch video" clicked when the offer is up, and the countdown's
# line grabbed from the X server's frame buffer twice a second into one picture, COUNTDOWN.png, for a person
# to look at ("Reward in 5" … "Reward in 1", then "Reward earned"). The positions come from the touch script
# SecondChanceShot_screen_test_768x1024 leaves.
#
#   tests/e2e/window/countdown_states.sh build/brimvex /tmp/brimvex-second-chance-taps-768x1024.txt COUNTDOWN.png
set -u
BIN=$(realpath "$1") TAPS=$2 OUT=$3
HERE=$(cd "$(dirname "$0")" && pwd)
FB=$(mktemp -d /tmp/brimvex-countdown-XXXX)
read -r _ _ STRIP_X STRIP_Y < <(sed -n 1p "$TAPS")
read -r _ _ WATCH_X WATCH_Y < <(sed -n 3p "$TAPS")
export BIN FB STRIP_X STRIP_Y WATCH_X WATCH_Y
xvfb-run -a -s "-screen 0 1300x1300x24 -fbdir $FB" bash -c '
  "$BIN" --screen 768x1024 --seed 19 --software --profile "$FB/profile.db" 2>"$FB/stderr" &
  GAME=$!
  WIN=""
  for _ in $(seq 1 100); do WIN=$(xdotool search --name Brimvex 2>/dev/null | head -1); [ -n "$WIN" ] && break; sleep 0.1; done
  [ -n "$WIN" ] || { echo "FAILED: no window"; kill -TERM $GAME; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  echo "$X $Y $WIDTH $HEIGHT" >"$FB/geometry"
  scale() { awk -v p="$1" -v win="$2" -v screen="$3" "BEGIN { printf \"%d\", p * win / screen + 0.5 }"; }
  for _ in $(seq 1 200); do grep -q screenview "$FB/analytics.jsonl" 2>/dev/null && break; sleep 0.1; done
  sleep 1
  xdotool mousemove --window "$WIN" "$(scale "$STRIP_X" "$WIDTH" 768)" "$(scale "$STRIP_Y" "$HEIGHT" 1024)" mousedown 1
  sleep 0.05; xdotool mouseup 1
  sleep 15.5 # seed 19 ends the round after about thirteen seconds; the offer then slides in
  xdotool mousemove --window "$WIN" "$(scale "$WATCH_X" "$WIDTH" 768)" "$(scale "$WATCH_Y" "$HEIGHT" 1024)" mousedown 1
  sleep 0.05; xdotool mouseup 1
  for i in $(seq 10 23); do sleep 0.5; cp "$FB/Xvfb_screen0" "$FB/grab-$i.xwd"; done
  kill -TERM $GAME; wait $GAME
'
python3 "$HERE/stack_countdown.py" "$FB/geometry" "$OUT" "$FB"/grab-*.xwd && echo "countdown lines in $OUT"
