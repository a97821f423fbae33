#!/bin/bash
# Takes docs/screenshots/qvxview-spectrum.png: Qvxview under Xvfb with a picture whose curve TON
# holds two tones (6.25 Hz and 15 Hz at a sample time of 0.01 s) and noise; "Leistungsdichte" with
# the Hann window and normalising, the range over the whole picture picked with Enter, End, Enter;
# in the spectrum window the X zoom set to 4, "Getwert" and the cursor put onto the 6.25 Hz bar.
#   xvfb-run -a -s "-screen 0 1280x1024x24" docs/screenshots/qvxview-spectrum.sh [build/bin/qvxview]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/bin/qvxview}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/daten" "$work/rt"
chmod 700 "$work/rt"
cp "$bin" "$work/prog/qvxview"
python3 - "$work/daten" <<'PY'
import math, random, sys
d = sys.argv[1]
r = random.Random(3)
with open(d + '/MESSUNG.B3', 'w', newline='') as f:
    f.write('TON DRUCK TEMP \r\n')
    for i in range(1, 1201):
        ton = 10 * math.sin(2 * math.pi * i * 0.0625) + 4 * math.sin(2 * math.pi * i * 0.15) + r.gauss(0, 1)
        f.write('%.3f %.3f %.3f\r\n' % (ton, 20 * math.sin(i / 60), 5 + 3 * math.cos(i / 150)))
PY
export XDG_RUNTIME_DIR="$work/rt"
cd "$work/daten"
"$work/prog/qvxview" "$work/daten/MESSUNG.B3" ohne &
pid=$!
sleep 3
# "&Mathe", "Leistungsdichte"; in the chooser TON, the sample time 0.01, OK.
xdotool mousemove 298 8 click 1
sleep 0.5
xdotool mousemove 350 139 click 1
sleep 1
xdotool mousemove 495 392 click 1
xdotool mousemove 715 565 click 1
xdotool key ctrl+a
xdotool type "0.01"
xdotool mousemove 730 398 click 1
sleep 1
# The range: Enter on the first sample, End, Enter.
xdotool key Return
xdotool key End
xdotool key Return
sleep 1
# X zoom up twice, "Getwert", then a click on the 6.25 Hz bar (bin 65, pixel 1 + 4 x 64, column 307).
xdotool mousemove 623 872 click 1
sleep 0.3
xdotool mousemove 623 872 click 1
sleep 0.5
xdotool mousemove 80 8 click 1
sleep 0.5
xdotool mousemove 311 900 click 1
sleep 0.5
xdotool mousemove 900 600
import -window root "$work/screen.png"
convert "$work/screen.png" -crop 680x1024+0+0 +repage "$here/qvxview-spectrum.png"
kill "$pid"
