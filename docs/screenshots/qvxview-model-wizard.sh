#!/bin/bash
# Takes docs/screenshots/qvxview-model-wizard.png: Qvxview under Xvfb with a recorded step response
# (input EIN from 0 to 0.1 at sample 101, output AUS of two lags with 32 and 8 samples) and the
# stepwise approximation switched on in ZEPTOR.INI; "&Mathe" -> "Modell", the model dialog with
# "PT2 - Glied", EIN as input and AUS as output, OK; then the range before the step and the left
# border of the range after it are picked with the cursor keys and Enter. The picture shows the
# wizard "Assistent zur Modellbildung" beside the curve window with three ticks and the arrow at
# the fourth border.
#   xvfb-run -a -s "-screen 0 1280x1024x24" docs/screenshots/qvxview-model-wizard.sh [build/bin/qvxview]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/bin/qvxview}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/daten" "$work/rt"
chmod 700 "$work/rt"
cp "$bin" "$work/prog/qvxview"
printf '[QVXVIEW]\r\nschrittweise=1\r\nStrecke=3\r\n' > "$work/prog/ZEPTOR.INI"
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
# EIN and AUS from the list, then OK: the wizard opens and the picking starts.
xdotool mousemove 450 451 click 1
sleep 0.3
xdotool mousemove 452 465 click 1
sleep 0.5
xdotool key Return
sleep 1
# The range before the step (cursor columns 46 and 86), the left border after the step (541).
xdotool key --delay 5 --repeat 5 Right
xdotool key Return
xdotool key --delay 5 --repeat 40 Right
xdotool key Return
xdotool key --delay 5 --repeat 455 Right
xdotool key Return
sleep 0.5
xdotool key --delay 5 --repeat 30 Right
sleep 0.5
import -window root "$work/screen.png"
eval "$(xdotool search --name '^Assistent zur Modellbildung$' getwindowgeometry --shell)"
convert "$work/screen.png" -crop "$((X + WIDTH + 10))x$((Y + HEIGHT + 40))+0+0" +repage "$here/qvxview-model-wizard.png"
kill "$pid"
