#!/bin/bash
# Takes docs/screenshots/zeptor-timecourse.png: Zeptor under Xvfb with a source of two controller
# functions opened from the command line, Run, Simulation (F7 in the editor), OK, the time course
# of its variable set (three curves, zero line in the middle, 40 thousandths a pixel) started and
# run to the automatic stop at 1200 points.
#   xvfb-run -a -s "-screen 0 1280x800x24" docs/screenshots/zeptor-timecourse.sh [build/bin]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bindir="${1:-$here/../../build/bin}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/Projekte/Anlage1" "$work/rt"
chmod 700 "$work/rt"
cp "$bindir/zeptor" "$bindir/libpalvio.so" "$work/prog/"
p="$work/Projekte/Anlage1"
printf '%s\r\n' \
  '!; Regelkreis: Sollwertverlauf, Istwert und Rampe' \
  'GRAF EIDA;0.015 PSUM;T;0 MFKT;3 MUSI;KS;8 AUSG;SOLL;0' \
  'EIDA;0.015 PSUM;U;0 MFKT;4 MUSI;KI;5 AUSG;IST;0' \
  'ENDE;0.1' \
  'EIDA;0.04 PSUM;RAMP;-6' \
  'ENDE;0.5' \
  'STOP' > "$p/Regler.ddt"      # Windows-1252, CR LF
python3 - "$p" <<'PY'
import struct, sys
rec = bytearray(1771)
def pstr(off, cap, s, fill=b'\0'):
    b = s.encode('cp1252')[:cap]
    rec[off] = len(b)
    rec[off + 1:off + 1 + cap] = b + fill * (cap - len(b))
one = bytes([0x81, 0, 0, 0, 0, 0])
for i in range(16):
    pstr(i * 5, 4, '----')
    pstr(80 + i * 21, 20, ' ' * 20, b' ')
    rec[523 + i * 6:529 + i * 6] = one
    rec[659 + i * 6:665 + i * 6] = one
    rec[755 + i] = 1
names = ['SOLL', 'IST', 'RAMP'] + ['----'] * 13
for i in range(8):
    pstr(416 + i * 5, 4, names[i])
    pstr(619 + i * 5, 4, names[i + 8])
struct.pack_into('<HHB', rec, 456, 40, 322, 0)   # Faktor 40, middle zero line, time course
pstr(461, 10, ' Takte')
pstr(472, 50, 'Sollwert, Istwert, Rampe')
open(sys.argv[1] + '/Regler.Var', 'wb').write(bytes(rec))
PY
printf '[HISTORY]\r\nLastEditPath=%s/\r\n' "$p" > "$work/prog/ZEPTOR.INI"
export XDG_RUNTIME_DIR="$work/rt"
"$work/prog/zeptor" "$p/Regler.ddt" &
pid=$!
sleep 3.5            # the splash closes after two seconds
xdotool mousemove 300 300 click 1
sleep 0.3
xdotool key F7       # Run, Simulation
sleep 2
w=$(xdotool search --name '^DDC-Translator$' | head -1)
xdotool windowfocus --sync "$w" key --window "$w" Return   # OK: the visualisation opens
sleep 1.5
xdotool mousemove 321 40 click 1                            # start (the first button of its tool bar)
sleep 3
import -window root "$here/zeptor-timecourse.png"
kill "$pid"
