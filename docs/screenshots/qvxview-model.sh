#!/bin/bash
# Takes docs/screenshots/qvxview-model-dialog.png and qvxview-transfer-function.png: Qvxview under
# Xvfb with a recorded step response (input EIN from 0 to 0.1 at sample 101, output AUS of two lags
# with 32 and 8 samples), "&Mathe" -> "Modell", the model dialog with "PT2 - Glied" of the
# aperiodic models, EIN as input and AUS as output; then OK, and the estimated transfer function
# over the curve window with the model curve KOGR.
#   xvfb-run -a -s "-screen 0 1280x1024x24" docs/screenshots/qvxview-model.sh [build/bin/qvxview]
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
with open(d + '/SPRUNG.B1', 'w', newline='') as f:
    f.write('EIN AUS \r\n')
    for k in range(1, 1201):
        t = k - 101
        v = 0 if t <= 0 else 1 - (32 * math.exp(-t / 32) - 8 * math.exp(-t / 8)) / 24
        f.write('%.3f %.3f\r\n' % (0.1 if k > 100 else 0.0, 0.2 * v))
PY
export XDG_RUNTIME_DIR="$work/rt"
cd "$work/daten"
"$work/prog/qvxview" "$work/daten/SPRUNG.B1" ohne &
pid=$!
sleep 3
# "&Mathe", "Modell".
xdotool mousemove 297 8 click 1
sleep 0.7
xdotool mousemove 323 183 click 1
sleep 1
# "PT2 - Glied" of the aperiodic models, then EIN and AUS from the list.
xdotool mousemove 460 368 click 1
sleep 0.3
xdotool mousemove 450 451 click 1
sleep 0.3
xdotool mousemove 452 465 click 1
sleep 0.5
import -window root "$work/dialog.png"
eval "$(xdotool search --name '^Modellschätzung$' getwindowgeometry --shell)"
convert "$work/dialog.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$here/qvxview-model-dialog.png"
# OK: the estimate and its transfer function over the curve window.
xdotool key Return
sleep 1.5
import -window root "$work/transfer.png"
eval "$(xdotool search --name '^Geschätzte Übertragungsfunktion$' getwindowgeometry --shell)"
convert "$work/transfer.png" -crop "$((X + WIDTH + 4))x$((Y + HEIGHT + 4))+0+0" +repage "$here/qvxview-transfer-function.png"
kill "$pid"
