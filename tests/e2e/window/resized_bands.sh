#!/usr/bin/env bash
# A real window, drawn by the software renderer, resized after the menu is up: first made tall (500x1000),
# then wide (1000x500). Each time the X server's frame buffer is grabbed, and the colours around the stage
# are printed beside those just inside its edge, one line a spot (see resized_bands.py).
#
#   tests/e2e/window/resized_bands.sh build/brimvex WORK_DIR
set -u
BIN=$(realpath "$1") WORK=$2
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$WORK"
export BIN WORK
xvfb-run -a -s "-screen 0 1300x1300x24 -fbdir $WORK" bash -c '
  export SDL_AUDIODRIVER=dummy
  unset SDL_VIDEODRIVER WAYLAND_DISPLAY
  "$BIN" --screen 600x800 --seed 19 --software --profile "$WORK/profile.db" 2>"$WORK/stderr" &
  GAME=$!
  WIN=""
  for _ in $(seq 1 100); do WIN=$(xdotool search --name Brimvex 2>/dev/null | head -1); [ -n "$WIN" ] && break; sleep 0.1; done
  [ -n "$WIN" ] || { echo "FAILED: no window"; kill -TERM $GAME; exit 1; }
  for _ in $(seq 1 200); do grep -q screenview "$WORK/analytics.jsonl" 2>/dev/null && break; sleep 0.1; done
  sleep 1
  for shape in "tall 500 1000" "wide 1000 500"; do
    set -- $shape
    # At the top left of the screen, so that all of the window is in the frame buffer.
    xdotool windowmove "$WIN" 0 0 windowsize "$WIN" "$2" "$3"
    sleep 1.5
    eval "$(xdotool getwindowgeometry --shell "$WIN")"
    echo "$1 $X $Y $WIDTH $HEIGHT" >>"$WORK/geometry"
    cp "$WORK/Xvfb_screen0" "$WORK/$1.xwd"
  done
  kill -TERM $GAME; wait $GAME
'
python3 "$HERE/resized_bands.py" "$WORK/geometry" "$WORK"
