#!/bin/bash
# Takes docs/screenshots/qvxview-formeleditor.png: Qvxview under Xvfb with a picture of three
# curves, "Punkte verbinden", then "Form&eleditor"; the formula (TEMP + DRUCK) x 1.5 is built with
# the mouse (the constant typed as "1,5"), its result named ERG1 and executed: the curve window
# shows the new curve in black.
#   xvfb-run -a -s "-screen 0 1280x1024x24" docs/screenshots/qvxview-formeleditor.sh [build/bin/qvxview]
# The places clicked are those of a 1280 x 1024 screen.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/bin/qvxview}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/daten" "$work/rt"
chmod 700 "$work/rt"
cp "$bin" "$work/prog/qvxview"
python3 - "$work/daten" <<'PY'
import math, sys
with open(sys.argv[1] + '/PROBE.B1', 'w', newline='') as f:
    f.write('TEMP DRUCK FLUSS \r\n')
    for i in range(1, 1201):
        f.write('%.3f %.3f %.3f\r\n' % (0.1 * math.sin(i / 60.0), 0.03, ((i % 300) - 150) / 1000.0))
PY
export XDG_RUNTIME_DIR="$work/rt"
"$work/prog/qvxview" "$work/daten/PROBE.B1" ohne &
pid=$!
sleep 3
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.4; }
click 245 8      # the second "&Kurven"
click 300 73     # "Punkte verbinden"
click 369 8      # "Form&eleditor"
sleep 0.6
click 909 776    # (
click 812 743    # TEMP
click 909 748    # +
click 812 757    # DRUCK
click 935 776    # )
click 961 748    # x
click 948 804    # Konstante
xdotool type "1,5"
xdotool key Return
sleep 0.4
click 987 776    # =
click 812 785    # ERG1
click 1222 750   # Execute
sleep 1
import -window root "$here/qvxview-formeleditor.png"
kill "$pid"
