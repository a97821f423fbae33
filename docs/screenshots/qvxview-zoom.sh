#!/bin/bash
# Takes docs/screenshots/qvxview-zoom.png: Qvxview under Xvfb with a picture of three curves named
# on the command line (abscissa row 245, 160 units a row), "Zoom" of the curve window and a
# rectangle dragged over samples 300..760 with the mouse, then "Getwert" in the zoom window with the
# cursor line moved by Ctrl+Right.
#   xvfb-run -a -s "-screen 0 1280x1024x24" docs/screenshots/qvxview-zoom.sh [build/bin/qvxview]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/bin/qvxview}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/daten" "$work/rt"
chmod 700 "$work/rt"
cp "$bin" "$work/prog/qvxview"
python3 - "$work/daten" "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from qvxview_pictures import probe
probe(sys.argv[1])
PY
export XDG_RUNTIME_DIR="$work/rt"
"$work/prog/qvxview" "$work/daten/PROBE.B1" ohne &
pid=$!
sleep 4
# "Zoom" in the menu bar, then the rectangle.
xdotool mousemove 526 8 click 1
sleep 0.5
xdotool mousemove 200 120 mousedown 1
sleep 0.2
xdotool mousemove 300 200
sleep 0.2
xdotool mousemove 420 320
sleep 0.2
xdotool mouseup 1
sleep 1
# "Getwert" of the zoom window.
xdotool mousemove 155 8 click 1
sleep 0.5
for i in 1 2 3 4 5 6; do xdotool key ctrl+Right; done
sleep 1
import -window root "$here/qvxview-zoom.png"
kill "$pid"
