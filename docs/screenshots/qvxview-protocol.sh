#!/bin/bash
# Takes docs/screenshots/qvxview-protocol.png: Qvxview under Xvfb, "Protokoll lesen" (Ctrl+P) on a
# memory image of five axes with its project library, label files, a header file with comments
# and a set-up picture, page 2 shown.
#   xvfb-run -a -s "-screen 0 1280x1024x24" docs/screenshots/qvxview-protocol.sh [build/bin/qvxview]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/bin/qvxview}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/proj" "$work/rt"
chmod 700 "$work/rt"
cp "$bin" "$work/prog/qvxview"
convert -size 800x400 gradient:steelblue-white -fill black -draw "rectangle 300,120 500,330" \
    -draw "line 400,40 400,120" "$work/proj/aufbau.jpg"
python3 - "$work/prog" "$work/proj" <<'PY'
import math, struct, sys
prog, proj = sys.argv[1], sys.argv[2]
def text(path, lines):
    open(path, 'wb').write(('\r\n'.join(lines) + '\r\n').encode('cp1252'))
text(prog + '/ZEPTOR.INI', ['[Simulator]', 'Simfile=' + proj + '/MAIN.DDT',
     '[PROTOKOLL]', 'Lastprotokollpath=' + proj + '/T12.P3', '[QVXVIEW]', 'Sprache=deutsch'])
lib = ['#M;ZA1']
for a in range(1, 6):
    lib += ['x%s{}' % m for m in ['Hubmodul', 'Drehmodul', 'Kippmodul', 'Stoßmodul', 'Zugmodul', 'Biegemodul',
                                  'Fallmodul A', 'Fallmodul B', 'Fallmodul C', 'Fallmodul D', 'Fallmodul E', 'Sondermodul']]
    lib.append('#M;ZA%d' % (a + 1))
text(proj + '/MAIN.lib', lib)
for a in range(1, 6):
    text(prog + '/PELK.PR%d' % a, ['L', 'x'] * 15)
text(prog + '/PELK.PR0', ['Hub (mm)', 'Kraft (N)', 'Zeit 1 (s)', 'Zeit 2 (s)', 'Zeit 3 (s)', 'Zeit 4 (s)',
     'Zeit 5 (s)', 'Anschlag (mm)', 'Vorlauf (mm)', 'Zyklen', 'Frequenz (1/min)', 'Modul', 'Pause (s)', 'Stufe',
     'Freigabe'])
img = bytearray(32768)
img[5099] = ord('!')
for a in range(1, 6):
    img[5108 + a] = 1
    img[5 + 4 * (a - 1):9 + 4 * (a - 1)] = bytes([9, 12, 7, 5 + a])
    struct.pack_into('<i', img, 2445 + 4 * (a - 1), 50563072 * a // 3)
    img[2598 + 500 * (a - 1)] = 2
    for i, stamp in ((1, (9, 12, 7, 5)), (2, (10, 12, 8, 30))):
        img[2499 + 500 * (a - 1) + 100 * (i - 1):2503 + 500 * (a - 1) + 100 * (i - 1)] = bytes(stamp)
        vals = [12000 + 500 * i, 2500, 300, 400, 500, 600, 700, 15000, 8000, 100000, 0, 3000 + 1100 * (i - 1), 1500, 2000, 0]
        for j, v in enumerate(vals, 1):
            struct.pack_into('<i', img, 2503 + 500 * (a - 1) + 100 * (i - 1) + 4 * (j - 1), v)
    for i in range(50):
        struct.pack_into('<hh', img, 6000 + 428 * (a - 1) + 14 + 4 * i,
                         int(3000 * math.sin(i / 7.9)), int(-20000 + 800 * i))
    for i in range(50, 100):
        struct.pack_into('<hh', img, 6000 + 428 * (a - 1) + 228 + 4 * (i - 50),
                         int(2600 * math.sin((i - 50) / 7.9 + 0.4)), int(-19000 + 800 * (i - 50)))
img[25 + 4:29 + 4] = bytes([11, 12, 16, 45])
img[5100] = 1; img[5101] = 1
img[1] = 6
for k, (b, e, bits) in enumerate((((9, 12, 9, 0), (9, 12, 9, 30), 0x0002), ((9, 12, 11, 0), (9, 12, 11, 5), 0x0400),
                                  ((10, 12, 6, 10), (10, 12, 6, 40), 0x0010)), 1):
    img[37 + 480 + 8 * k:41 + 480 + 8 * k] = bytes(b)
    img[41 + 480 + 8 * k:45 + 480 + 8 * k] = bytes(e)
    struct.pack_into('<H', img, 363 + 480 + 2 * k, bits)
open(proj + '/T12.P3', 'wb').write(bytes(img))
head = []
for a in range(1, 6):
    head += ['Prüfstand Nord GmbH', 'Drehstuhl DS %d' % a, 'Dauerlauf 100 000 Zyklen', 'A-2024-%03d' % (17 + a), 'M. Weiß']
head += ['1 ', '2 ', '', '', '']
head += ['%%%', 'Prüfung nach zwei Unterbrechungen fortgesetzt.', 'Aufbau wie Skizze, Anschlag 15 mm.', '%%%', '%%%', '%%%', '%%%']
head += ['', proj + '/aufbau.jpg', '', '', '']
head += ['Prüflabor Süd', 'Abteilung Dauerprüfung']
head += ['0'] * 20 + ['0'] * 5
text(proj + '/T12.t3', head)
PY
export XDG_RUNTIME_DIR="$work/rt"
"$work/prog/qvxview" &
pid=$!
sleep 4
xdotool mousemove 600 500 click 1
sleep 0.5
xdotool key ctrl+p
sleep 2
xdotool type --delay 20 "$work/proj/T12.P3"
xdotool key Return
sleep 3
# Page 2 of the notebook.
xdotool mousemove 318 115 click 1
sleep 1
import -window root "$here/qvxview-protocol.png"
kill "$pid"
