#!/bin/bash
# Takes docs/screenshots/zeptor-page-components.png: Zeptor under Xvfb with a control loop of two
# functions opened from the command line, Run, Simulation (F7 in the editor), OK, and its variable
# set opening the technology view on a page of every page element: pictures read as BMP and as
# JPEG, a picture that is neither (the placeholder), the status picture, the picture from a list,
# the text line from a file, the memo line and the clock, the ten analogue instruments, the mini
# trend, the operating point, two LEDs, the switch, the dial and both sliders, bound to the loop's
# variables; the simulation started in real time and run for a few seconds.
#   Xvfb :62 -screen 0 1280x1024x24 & DISPLAY=:62 docs/screenshots/zeptor-page-components.sh [build/bin]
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
def sg(name, lo, hi, fmt='0.0'):
    return [prop('SignalSettings.ValueFrom', i16(lo)), prop('SignalSettings.ValueTo', i16(hi)),
            prop('SignalSettings.ValueFormat', string(fmt))]
def caption(name, l, t, text):
    return el('TLabel', name, l, t, 100, 16, 0, prop('Caption', string(text)), prop('Transparent', true()))
def b(v): return b'\x02' + struct.pack('<b', v)
page1 = [
    label('Titel', 16, 8, 900, 'Kesselhaus - alle Elemente der Seite', 0,
          prop('Font.Height', i16(-20)), prop('Font.Style', setv('fsBold')), prop('Transparent', true())),
    caption('c1', 16, 40, 'Bild (BMP)'), el('TBildelement', 'Anlage', 16, 58, 150, 80, 3, prop('Dateiname', string('kessel.bmp'))),
    caption('c2', 176, 40, 'Bild (JPEG)'), el('TBildelement', 'Foto', 176, 58, 150, 80, 3, prop('Dateiname', string('foto.jpg'))),
    caption('c3', 336, 40, 'Bild fehlerhaft'), el('TBildelement', 'Kaputt', 336, 58, 110, 80, 3, prop('Dateiname', string('kaputt.bmp'))),
    caption('c4', 456, 40, 'Statusbild'), el('TMultiBild', 'Pumpe', 456, 58, 110, 80, 11,
        prop('Grundbild', string('aus.bmp')), prop('Teilbild_1', string('ein.bmp')), prop('Min_1', b(0)), prop('Max_1', b(4)),
        prop('Teilbild_2', string('stoer.bmp')), prop('Min_2', b(4)), prop('Max_2', b(8)), prop('StretchDraw', true())),
    caption('c5', 576, 40, 'Bild aus Liste'), el('TBitmapAusDatei', 'Ventil', 576, 58, 110, 80, 4, prop('Dateiname', string('ventile.txt'))),
    caption('c6', 696, 40, 'Textzeile'), el('TLabelAusDatei', 'Meldung', 696, 58, 220, 20, 2, prop('Dateiname', string('meldungen.txt')),
        prop('Font.Height', i16(-15)), prop('Color', ident('clWhite'))),
    caption('c7', 696, 86, 'Notiz'), el('TMemoLine', 'Notiz', 696, 104, 220, 22, 0, prop('Dateiname', string('notiz.txt'))),
    caption('c8', 936, 40, 'Uhr'), el('TAbClock', 'Uhr', 936, 58, 90, 90, 0),
]
x = 16
for cls, name, kind in [('TAbValueInd', 'Anzeige', 13), ('TAbBar', 'Balken', 14), ('TAbHBar', 'HBalken', 15),
                        ('TAbVBar', 'VBalken', 16), ('TAbTank', 'Tank', 17), ('TAbHMeter', 'HSkala', 18),
                        ('TAbVMeter', 'VSkala', 19), ('TAb120Meter', 'M120', 20), ('TAb180Meter', 'M180', 21),
                        ('TAb270Meter', 'M270', 22)]:
    page1.append(caption('k' + name, x, 160, name))
    page1.append(el(cls, name, x, 178, 96, 120, kind, *sg(name, 0, 8)))
    x += 104
y = 320
page1 += [
    caption('kTrend', 16, y, 'Minitrend'), el('TAbMiniTrend', 'Trend', 16, y + 18, 200, 120, 23, *sg('Trend', 0, 8)),
    caption('kPunkt', 226, y, 'Arbeitspunkt'), el('TAbOperatingPoint', 'Punkt', 226, y + 18, 140, 120, 24,
        prop('SignalSettingsX.ValueFrom', i16(0)), prop('SignalSettingsX.ValueTo', i16(8)),
        prop('SignalSettingsX.DigitalFrom', i16(0)), prop('SignalSettingsX.DigitalTo', i16(1000)),
        prop('SignalSettingsY.ValueFrom', i16(0)), prop('SignalSettingsY.ValueTo', i16(8)),
        prop('SignalSettingsY.DigitalFrom', i16(0)), prop('SignalSettingsY.DigitalTo', i16(1000))),
    caption('kLED', 376, y, 'LED'), el('TAbLED', 'Betrieb', 376, y + 18, 50, 50, 25),
    caption('kTaster', 436, y, 'LED-Schalter'), el('TAbLED', 'Taster', 436, y + 18, 50, 50, 25, prop('Mode', ident('mSwitch'))),
    caption('kSchalter', 516, y, 'Schalter'), el('TRxSwitch', 'Freigabe', 516, y + 18, 100, 44, 30),
    caption('kKnopf', 626, y, 'Drehknopf'), el('TAbDial', 'Knopf', 626, y + 18, 120, 120, 31, *sg('Knopf', 0, 8)),
    caption('kHRegler', 756, y, 'Schieberegler'), el('TAbHSlider', 'HRegler', 756, y + 18, 180, 44, 32, *sg('HRegler', 0, 8)),
    caption('kVRegler', 946, y, 'Regler'), el('TAbVSlider', 'VRegler', 946, y + 18, 50, 160, 33, *sg('VRegler', 0, 8)),
]
open(p + 'Regler.t01', 'wb').write(layout(page1))

# The bindings: one record per bound element.
recs = [record('Pumpe', 1, 'SOLL'), record('Ventil', 1, 'SOLL', 0.5), record('Meldung', 1, 'IST', 0.5)]
for n in ['Anzeige', 'Balken', 'HBalken', 'VBalken', 'Tank', 'HSkala', 'VSkala', 'M120', 'M180', 'M270']:
    recs.append(record(n, 1, 'IST' if n in ('Balken', 'VBalken', 'M180', 'HSkala') else 'SOLL'))
recs += [record('Trend', 1, 'SOLL', art2=1, symbol2='IST'), record('Punkt', 1, 'SOLL', art2=1, symbol2='IST'),
         record('Betrieb', 1, 'SOLL', 0.25), record('Taster', 3, lg=12, bit=0), record('Freigabe', 3, lg=12, bit=1),
         record('Knopf', 1, 'SOLL'), record('HRegler', 1, 'IST'), record('VRegler', 1, 'SOLL')]
open(p + 'Regler.u01', 'wb').write(bindings('Kesselhaus', recs, start=True))
PY
# Pictures (BMP and JPEG), a list of pictures, the text lines.
cd "$p"
convert -size 150x80 gradient:'#4682b4'-'#dfe8f0' -fill white -stroke '#1f3c5a' -draw 'rectangle 20,20 130,66' BMP3:kessel.bmp
convert -size 150x80 plasma:'#d08040'-'#406080' -blur 0x1 foto.jpg
convert -size 110x80 xc:'#c0c0c0' PNG:kaputt.bmp
convert -size 110x80 xc:'#8a8a8a' -fill white -draw 'circle 55,40 55,12' BMP3:aus.bmp
convert -size 110x80 xc:'#2e8b57' -fill white -draw 'circle 55,40 55,12' BMP3:ein.bmp
convert -size 110x80 xc:'#c83232' -fill white -draw 'circle 55,40 55,12' BMP3:stoer.bmp
printf 'stoer.bmp\r\nein.bmp\r\naus.bmp\r\n' > ventile.txt
printf 'Kessel aus\r\nKessel heizt an\r\nKessel heizt\r\nKessel warm\r\nKessel heiss\r\nTemperatur zu hoch\r\n' > meldungen.txt
printf '05.03.2024 14:30:09\r\nFilter am Montag gewechselt\r\n' > notiz.txt
cd - > /dev/null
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
import -window root "$here/zeptor-page-components.png"
kill "$pid"
