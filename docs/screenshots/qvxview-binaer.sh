#!/bin/bash
# Takes docs/screenshots/qvxview-binaer.png: Qvxview under Xvfb with a picture of a status word
# (STATUS, a 6.10 fixed-point word of logical devices: bits b8..b16, the sign bit on over samples
# 401..800) and a stroke (HUB), "Bin" of the curve window's "Mathe" menu with STATUS chosen, the
# cursor line put on sample 699 with the mouse.
#   xvfb-run -a -s "-screen 0 1280x1024x24" docs/screenshots/qvxview-binaer.sh [build/bin/qvxview]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/bin/qvxview}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/daten" "$work/rt"
chmod 700 "$work/rt"
cp "$bin" "$work/prog/qvxview"
python3 - "$work/daten" "$here" <<'PY'
import math, sys
sys.path.insert(0, sys.argv[2])
from qvxview_pictures import picture, varset
d = sys.argv[1]
# Each bit a device that switches with its own period; the word as recorded, value = word / 1024
# (bits b8 and above are exact in the picture's decimals).
bits = {16: lambda i: (i // 400) % 2 == 1, 14: lambda i: 150 <= i < 950, 13: lambda i: (i // 250) % 2 == 1,
        12: lambda i: (i // 100) % 2 == 1, 11: lambda i: (i // 60) % 3 == 0, 10: lambda i: (i // 75) % 2 == 1,
        9: lambda i: (i // 50) % 4 == 1, 8: lambda i: (i // 30) % 2 == 1}
def row(i):
    w = sum(1 << (b - 1) for b, on in bits.items() if on(i))
    return ((w - 65536 if w & 0x8000 else w) / 1024.0, 20 * math.sin(i / 90.0))
picture(d + '/STATUS.B1', ['STATUS', 'HUB'], (row(i) for i in range(1200)))
varset(d + '/STATUS.Var', 100, 205, ' Zyk*0.1s', 'Status, Hub [mm]')
PY
export XDG_RUNTIME_DIR="$work/rt"
"$work/prog/qvxview" "$work/daten/STATUS.B1" ohne &
pid=$!
sleep 4
# "Mathe", "Bin"; STATUS in the chooser, OK.
xdotool mousemove 298 8 click 1
sleep 0.7
xdotool mousemove 312 205 click 1
sleep 1
xdotool mousemove 503 392 click 1
sleep 0.3
xdotool mousemove 731 398 click 1
sleep 1.5
# The cursor line on sample 699.
xdotool mousemove 394 250 click 1
sleep 1
import -window root "$here/qvxview-binaer.png"
kill "$pid"
