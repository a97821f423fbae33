#!/bin/bash
# Takes docs/screenshots/qvxview-curves.png: Qvxview under Xvfb with a picture of three curves
# named on the command line, its variable-set file scaling the window (abscissa row 245, 160
# units a row), the readout mode on and the cursor line moved with Ctrl+Right.
#   xvfb-run -a -s "-screen 0 1280x800x24" docs/screenshots/qvxview-curves.sh [build/bin/qvxview]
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
xdotool mousemove 330 300 click 1
sleep 0.5
xdotool key g
sleep 0.5
xdotool mousemove 300 300 click 1
sleep 0.5
for i in 1 2 3 4 5; do xdotool key ctrl+Right; done
sleep 1
import -window root "$here/qvxview-curves.png"
kill "$pid"
