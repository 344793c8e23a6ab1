#!/usr/bin/env bash
# The window under a real X server: its own icon, and its place and size kept from one launch to the next
# and brought back onto the screen when the kept place lies off it. Prints what it finds, one fact a line.
#
#   xvfb-run -a -s "-screen 0 1600x1200x24" tests/e2e/window/icon_and_place.sh build/brimvex HOME_DIR
set -u
BIN=$1
export HOME=$2 SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER XDG_STATE_HOME XDG_DATA_HOME XDG_CONFIG_HOME WAYLAND_DISPLAY
KEPT=$HOME/.local/state/brimvex/window
launch() { # starts the game and waits for its window; sets GAME and WIN
  "$BIN" --software 2>>"$HOME/stderr" &
  GAME=$!
  WIN=""
  for _ in $(seq 1 400); do WIN=$(xdotool search --name Brimvex 2>/dev/null | head -1); [ -n "$WIN" ] && break; sleep 0.1; done
  [ -n "$WIN" ] || { echo "no window"; kill -TERM "$GAME"; exit 1; }
  sleep 0.5
}
place() { eval "$(xdotool getwindowgeometry --shell "$WIN")"; echo "$1 $X,$Y ${WIDTH}x$HEIGHT"; }
quit() { kill -TERM "$GAME"; wait "$GAME"; }

launch
xprop -id "$WIN" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/icon \1x\2/p' | head -1
xdotool windowmove "$WIN" 123 45 windowsize "$WIN" 500 700
sleep 0.5
quit
echo "kept $(cat "$KEPT")"
launch
place back
quit
# A place on a display that is no longer there.
echo "3000 100 500 700 0" >"$KEPT"
launch
place clamped
quit
