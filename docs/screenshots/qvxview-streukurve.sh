#!/bin/bash
# Takes docs/screenshots/qvxview-streukurve.png: Qvxview under Xvfb, "Streukurve lesen" (Ctrl+B) on a
# backup archive T12.C1 made with arj (blocks 8 and 7 holding axis 1's scatter memory: 40 curves
# of 2500 cycles from 14.3.), then "  Achse 1".
#   xvfb-run -a -s "-screen 0 1280x1024x24" docs/screenshots/qvxview-streukurve.sh [build/bin/qvxview]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/bin/qvxview}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/proj" "$work/rt"
chmod 700 "$work/rt"
cp "$bin" "$work/prog/qvxview"
python3 - "$work/prog" "$work/proj" <<'PY'
import math, struct, sys
prog, proj = sys.argv[1], sys.argv[2]
open(prog + '/ZEPTOR.INI', 'wb').write(('[Simulator]\r\nSimfile=' + proj + '/MAIN.DDT\r\n[QVXVIEW]\r\nSprache=deutsch\r\n'
                                        'JyrFilePath=' + proj + '/\r\n').encode('cp1252'))
joined = bytearray(8 * 32768)
def put(record, word, v):
    struct.pack_into('<h', joined, 320 + 2 * (112 * record + word), v)
N = 40
for r in range(1, N + 1):
    for s in range(50):
        put(r, 7 + 2 * s, int(1024 * (6 + r * 0.08) * math.sin(s / 7.9)) + 40)
        put(r, 8 + 2 * s, int(1024 * (-4 + s * 0.17 + r * 0.01)))
counter = 2500 * 4096  # in 1/4096 cycles: the low word unsigned, the high word signed
struct.pack_into('<Hh', joined, 320 + 2 * 112 * N, counter & 0xFFFF, counter >> 16)
put(1, 3, 14 * 1024 + 12)
open(proj + '/T12.I8', 'wb').write(bytes(joined[:32768]))
open(proj + '/T12.I7', 'wb').write(bytes(joined[32768:65536]))
PY
(cd "$work/proj" && arj a -i -e -y -2d -- T12.C1 T12.I8 T12.I7 >/dev/null && rm T12.I8 T12.I7)
export XDG_RUNTIME_DIR="$work/rt"
"$work/prog/qvxview" &
pid=$!
sleep 4
xdotool mousemove 600 500 click 1
sleep 0.5
xdotool key ctrl+b
sleep 2
xdotool type --delay 20 "$work/proj/T12.C1"
xdotool key Return
sleep 3
# "  Achse 1" in the window's button column.
xdotool mousemove 930 105 click 1
sleep 2
import -window root "$here/qvxview-streukurve.png"
kill "$pid"
