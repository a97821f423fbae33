#!/bin/bash
# Takes docs/screenshots/zeptor-datei-oeffnen.png: Zeptor under Xvfb with a source in the editor
# and the file dialog of "Öffnen" (Ctrl+O), whose labels and buttons are German.
#   xvfb-run -a -s "-screen 0 1280x800x24" docs/screenshots/zeptor-datei-oeffnen.sh [build/bin/zeptor]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/bin/zeptor}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/Projekte/Anlage1" "$work/rt"
chmod 700 "$work/rt"
cp "$bin" "$work/prog/zeptor"
p="$work/Projekte/Anlage1"
printf '%s\r\n' 'EIDA;1' '#I;MESS.DDT' 'EING;TVL;55.0' 'PSUM;TVL' 'AUSG;TVL' 'ENDE;0.5' 'STOP' > "$p/Kessel.ddt"
printf 'EING;TRL;40.0\r\n' > "$p/MESS.DDT"
printf 'ENDE\r\n' > "$p/Pumpe.ddt"
printf '[HISTORY]\r\nLastEditPath=%s/\r\n' "$p" > "$work/prog/ZEPTOR.INI"
export XDG_RUNTIME_DIR="$work/rt"
"$work/prog/zeptor" "$p/Kessel.ddt" &
pid=$!
sleep 3.5            # the splash closes after two seconds
xdotool key ctrl+o
sleep 1
import -window root "$here/zeptor-datei-oeffnen.png"
kill "$pid"
