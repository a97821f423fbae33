#!/bin/bash
# Takes docs/screenshots/qvxview-protocol-csv.png: Qvxview under Xvfb, "Protokoll lesen" (Ctrl+P) on
# the CSV protocols x_K1.csv .. x_K5.csv of five axes (events, parameter changes, 20 curves each),
# page 1 scrolled to its force-over-displacement plot after "Alle Kurven".
#   xvfb-run -a -s "-screen 0 1280x1024x24" docs/screenshots/qvxview-protocol-csv.sh [build/bin/qvxview]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/bin/qvxview}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/proj" "$work/rt"
chmod 700 "$work/rt"
cp "$bin" "$work/prog/qvxview"
python3 - "$work/prog" "$work/proj" <<'PY'
import math, sys
prog, proj = sys.argv[1], sys.argv[2]
def text(path, lines):
    open(path, 'wb').write(('\r\n'.join(lines) + '\r\n').encode('cp1252'))
text(prog + '/ZEPTOR.INI', ['[Simulator]', 'Simfile=' + proj + '/MAIN.DDT',
     '[PROTOKOLL]', 'Lastprotokollpath=' + proj + '/x_K1.csv', '[QVXVIEW]', 'Sprache=deutsch'])
lib = ['#M;ZA1']
names = ['Hubmodul', 'Drehmodul', 'Kippmodul', 'Stoßmodul', 'Zugmodul', 'Biegemodul', 'Fallmodul A', 'Fallmodul B',
         'Fallmodul C', 'Fallmodul D', 'Fallmodul E', 'Sondermodul', 'Prüfmodul 13', 'Prüfmodul 14', 'Prüfmodul 15',
         'Prüfmodul 16', 'Maximalmodul']
for a in range(1, 6):
    lib += ['x%s{}' % m for m in names]
    lib.append('#M;ZA%d' % (a + 1))
text(proj + '/MAIN.lib', lib)
text(prog + '/PELK.PR0', ['Hub (mm)', 'Kraft (N)', 'Zeit 1 (s)', 'Zeit 2 (s)', 'Zeit 3 (s)', 'Zeit 4 (s)',
     'Zeit 5 (s)', 'Anschlag (mm)', 'Vorlauf (mm)', 'Zyklen soll', 'Frequenz (1/min)', 'Modul', 'Pause (s)', 'Stufe'])
N = 20
for a in range(1, 6):
    words = ['1002', '5000', '1040', '5000', '1800', '5000']
    dates = ['%02d.03. 2024' % (4 + k) for k in range(len(words))]
    times = ['%02d:%02d:00' % (8 + k, 5 * k) for k in range(len(words))]
    lines = ['Protokollkanal %d' % (a - 1), 'Kanalwort 1; ' + ''.join(w + '; ' for w in words),
             'Kanalwort 2; ' + ('0001; ' if a <= 2 else '0000; ') * len(words),
             'Datum; ' + ''.join(d + '; ' for d in dates), 'Zeit; ' + ''.join(t + '; ' for t in times)]
    per = {6: ['%d' % (1000 * (k + 1)) for k in range(6)], 7: ['50000'] * 2 + ['60000'] * 4, 9: ['7,000'] * 6,
           10: ['%d,000' % (a + 2)] * 6, 12: ['12,200'] * 3 + ['14,000'] * 3, 13: ['2,500'] * 6, 17: ['100,500'] * 6,
           18: ['1,250'] * 6, 19: ['1,500'] * 6, 20: ['0,750'] * 6, 21: ['0,500'] * 5 + ['0,800'], 22: ['2,750'] * 6,
           23: ['33,125'] * 6, 24: ['4,001'] * 6, 25: ['5,500'] * 6, 26: ['250,000'] * 6, 32: ['0001'] * 6}
    for n in range(6, 36):
        v = per.get(n, ['0,000'] * 6)
        lines.append('Parameter %d; ' % n + ''.join(x + '; ' for x in v))
    lines.append('Datenwert 1; ' + '0,000; ' * N)
    force = lambda c, r: 9.0 * math.sin(r / 8.1) * (0.55 + 0.45 * c / N)
    disp = lambda c, r: -5 + r * 0.19 + 0.01 * c
    fmt = lambda v: ('%.3f' % v).replace('.', ',')
    for r in range(51):
        lines.append('Datenwert %d; ' % (r + 2) + ''.join(fmt(force(c, r)) + '; ' for c in range(N + 1)))
    for r in range(5):
        lines.append('Datenwert %d; ' % (r + 53) + '0,000; ' * (N + 1))
    for r in range(51):
        lines.append('Datenwert %d; ' % (r + 58) + ''.join(fmt(disp(c, r)) + '; ' for c in range(N + 1)))
    lines += ['', '', '', '']
    text(proj + '/x_K%d.csv' % a, lines)
PY
export XDG_RUNTIME_DIR="$work/rt"
"$work/prog/qvxview" &
pid=$!
sleep 4
xdotool mousemove 600 500 click 1
sleep 0.5
xdotool key ctrl+p
sleep 2
xdotool type --delay 20 "$work/proj/x_K1.csv"
xdotool key Return
sleep 3
# "Alle Kurven" in the scatter panel, then the page scrolled down to the plot.
xdotool mousemove 789 372 click 1
sleep 1
xdotool mousemove 460 500
xdotool click --repeat 21 --delay 50 5
sleep 1
import -window root "$here/qvxview-protocol-csv.png"
kill "$pid"
