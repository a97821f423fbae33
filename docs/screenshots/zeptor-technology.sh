#!/bin/bash
# Takes docs/screenshots/zeptor-technology.png: Zeptor under Xvfb with a control loop of two
# functions opened from the command line, Run, Simulation (F7 in the editor), OK, and its variable
# set opening the technology view on page 1: a bitmap background, value boxes over labels, bars,
# a meter, an LED and the XY plotter bound to the loop's variables, a picture linking to page 2;
# the simulation started in real time and run for a few seconds.
#   Xvfb :61 -screen 0 1280x1024x24 & DISPLAY=:61 docs/screenshots/zeptor-technology.sh [build/bin]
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
python3 - "$p" "$here" <<'PY'
import struct, sys
sys.path.insert(0, sys.argv[2])
from technology_pages import *
p = sys.argv[1] + '/'

# The variable set: the technology view.
varset_technology(p + 'Regler.Var')

# The layouts.
page1 = [
    label('Titel', 24, 14, 600, 'Regelkreis 1 - Sollwert, Istwert und Rampe', 0,
          prop('Font.Height', i16(-22)), prop('Font.Style', setv('fsBold')), prop('Transparent', true())),
    label('lblSoll', 40, 70, 90, 'Sollwert:', 0, prop('Transparent', true())),
    label('Soll', 140, 70, 90, '----', 10, prop('Color', ident('clWhite'))),
    label('lblIst', 40, 100, 90, 'Istwert:', 0, prop('Transparent', true())),
    label('Ist', 140, 100, 90, '----', 10, prop('Color', ident('clWhite'))),
    label('lblRamp', 40, 130, 90, 'Rampe:', 0, prop('Transparent', true())),
    label('Rampe', 140, 130, 90, '----', 10, prop('Color', ident('clYellow'))),
    el('TAbVBar', 'BalkenSoll', 260, 64, 70, 190, 16),
    el('TAbVBar', 'BalkenIst', 340, 64, 70, 190, 16),
    el('TAb180Meter', 'Messwerk', 430, 64, 170, 120, 21),
    el('TAbLED', 'Betrieb', 430, 200, 80, 54, 25),
    el('TRxSwitch', 'Freigabe', 520, 200, 80, 54, 30),
    obj('TXYPlotter', 'SollIst', [prop('Left', i16(630)), prop('Top', i16(64)), prop('Width', i16(420)),
                                   prop('Height', i16(330)), prop('Tag', i16(26)),
                                   prop('TitelText', string('Sollwert / Istwert')),
                                   prop('xWertMin', i16(0)), prop('xWertMax', i16(8)),
                                   prop('yWertMin', i16(0)), prop('yWertMax', i16(8))]),
    el('TBildelement', 'ZuSeite2', 40, 300, 190, 60, 3, prop('Seitenverweis', b'\x02\x02')),
    el('TAbClock', 'Uhr', 260, 300, 150, 60, 0),
]
open(p + 'Regler.t01', 'wb').write(layout(page1))
open(p + 'Regler.t02', 'wb').write(layout([el('TBildelement', 'ZuSeite1', 40, 40, 190, 60, 3, prop('Seitenverweis', b'\x02\x01'))]))

# The bindings: one record per bound element.
open(p + 'Regler.u01', 'wb').write(bindings('Regelkreis', [
    record('pbx_Soll', 1, 'SOLL'), record('pbx_Ist', 1, 'IST'), record('pbx_Rampe', 1, 'RAMP'),
    record('BalkenSoll', 1, 'SOLL'), record('BalkenIst', 1, 'IST'), record('Messwerk', 1, 'IST', 10.0),
    record('Betrieb', 1, 'SOLL'), record('Freigabe', 3, lg=12, bit=0),
    record('SollIst', 1, 'SOLL', art2=1, symbol2='IST'),
], start=True))

# The background: a bitmap (24 bits, bottom-up rows) with a light gradient and a pipe drawn in.
W, H = 1100, 430
rows = []
for y in range(H - 1, -1, -1):
    row = bytearray()
    for x in range(W):
        g = 200 + (x * 40) // W
        b = 215 + (y * 30) // H
        r = 190
        if 160 <= y <= 176 and 24 <= x <= 620 or 24 <= x <= 40 and 176 <= y <= 290:
            r, g, b = 70, 110, 160       # the pipe
        row += bytes([b, g, r])
    row += bytes((4 - len(row) % 4) % 4)
    rows.append(bytes(row))
data = b''.join(rows)
header = b'BM' + struct.pack('<IHHI', 54 + len(data), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
open(p + 'Regler.h01', 'wb').write(header + info + data)
PY
printf '[HISTORY]\r\nLastEditPath=%s/\r\n[Simulator]\r\nEchtzeitSim=1\r\nContinousSim=1\r\n' "$p" > "$work/prog/ZEPTOR.INI"
export XDG_RUNTIME_DIR="$work/rt"
"$work/prog/zeptor" "$p/Regler.ddt" &
pid=$!
sleep 3.5            # the splash closes after two seconds
xdotool mousemove 300 300 click 1
sleep 0.3
xdotool key F7       # Run, Simulation
sleep 2
w=$(xdotool search --name '^DDC-Translator$' | head -1)
xdotool windowfocus --sync "$w" key --window "$w" Return   # OK: the visualisation opens on page 1
sleep 1.5
xdotool mousemove 321 40 click 1                            # start (the first button of its tool bar)
sleep 6
import -window root "$here/zeptor-technology.png"
kill "$pid"
