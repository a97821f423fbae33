#!/bin/bash
# Takes docs/screenshots/qvxview-copy-dialog.png: Qvxview under Xvfb with a picture of three curves
# named on the command line, a second picture opened with "Nächstes Bild", and the copy dialog of
# "Kurven kopieren" after ">>" took both curves of the second picture.
#   xvfb-run -a -s "-screen 0 1280x1024x24" docs/screenshots/qvxview-copy-dialog.sh [build/bin/qvxview]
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
d = sys.argv[1]
with open(d + '/PROBE.B1', 'w', newline='') as f:
    f.write('DRUCK HUB TEMP \r\n')
    for i in range(1, 1201):
        f.write('%.3f %.3f %.3f\r\n' % (20 * math.sin(i / 60), i / 100, 5 + 3 * math.cos(i / 150)))
with open(d + '/ZWEI.B1', 'w', newline='') as f:
    f.write('P Q \r\n')
    for i in range(1, 1201):
        f.write('%.3f %.3f\r\n' % (-i / 100, 10 * math.sin(i / 40)))
PY
export XDG_RUNTIME_DIR="$work/rt"
cd "$work/daten"
"$work/prog/qvxview" "$work/daten/PROBE.B1" ohne &
pid=$!
sleep 3
# "&Datei", "Nächstes Bild", the file dialog opens in the data directory.
xdotool mousemove 25 8 click 1
sleep 0.5
xdotool mousemove 74 29 click 1
sleep 1.5
xdotool type "ZWEI.B1"
xdotool key Return
sleep 1.5
# "&Datei", "Kurven kopieren", then ">>".
xdotool mousemove 25 8 click 1
sleep 0.5
xdotool mousemove 80 50 click 1
sleep 1
xdotool mousemove 697 438 click 1
sleep 0.5
import -window root "$work/screen.png"
convert "$work/screen.png" -crop 460x260+410+340 +repage "$here/qvxview-copy-dialog.png"
kill "$pid"
