#!/bin/bash
# Takes docs/screenshots/zeptor-editor.png: Zeptor under Xvfb with a source opened from the
# command line in the editor (its menus and tool bar in the main window), the caret on a command.
#   xvfb-run -a -s "-screen 0 1280x800x24" docs/screenshots/zeptor-editor.sh [build/bin/zeptor]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/bin/zeptor}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/Projekte/Anlage1" "$work/rt"
chmod 700 "$work/rt"
cp "$bin" "$work/prog/zeptor"
p="$work/Projekte/Anlage1"
printf '%s\r\n' \
  '!; Kesselregelung Anlage 1 - Vorlauftemperatur' \
  '!; Stand 12.03.' \
  'EIDA;1' \
  '#I;MESS.DDT' \
  'EING;TVL;55.0 EING;TAU;-5.0' \
  '!; Sollwert aus der Au'$'\xdf''entemperatur' \
  'GRWM;80.0;20.0;TSO' \
  'PSUM;TSO PSUM;TVL' \
  'PVE;L1;0.5' \
  'P;1.2 I;0.8;0.0' \
  'GRWM;100.0;0.0;YST' \
  '#M;L1' \
  'AUSG;YST' \
  'ENDE;0.5' \
  'STOP' > "$p/Kessel.ddt"      # Windows-1252, CR LF
printf 'EING;TRL;40.0\r\n' > "$p/MESS.DDT"
printf '[HISTORY]\r\nLastEditPath=%s/\r\n' "$p" > "$work/prog/ZEPTOR.INI"
export XDG_RUNTIME_DIR="$work/rt"
"$work/prog/zeptor" "$p/Kessel.ddt" &
pid=$!
sleep 3.5            # the splash closes after two seconds
xdotool mousemove 300 300 click 1
sleep 0.3
xdotool key Down Down Down Down End
sleep 0.5
import -window root "$here/zeptor-editor.png"
kill "$pid"
