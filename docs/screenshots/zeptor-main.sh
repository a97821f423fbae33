#!/bin/bash
# Takes docs/screenshots/zeptor-main.png: Zeptor under Xvfb with a small project, the menu
# "Optionen" open and the hint of its first item in the status bar.
#   xvfb-run -a -s "-screen 0 1280x800x24" docs/screenshots/zeptor-main.sh [build/bin/zeptor]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/bin/zeptor}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/Projekte/Anlage1" "$work/rt"
chmod 700 "$work/rt"
cp "$bin" "$work/prog/zeptor"
p="$work/Projekte/Anlage1"
printf 'PVN 1;2\r\nENDE\r\n' > "$p/Regler.ddt"
printf 'ENDE\r\n' > "$p/Pumpe.ddt"
printf '[HISTORY]\r\nLastEditPath=%s/\r\nLastEditPath1=%s/Regler.ddt\r\nLastEditPath2=%s/Pumpe.ddt\r\n' "$p" "$p" "$p" > "$work/prog/ZEPTOR.INI"
export XDG_RUNTIME_DIR="$work/rt"
"$work/prog/zeptor" "$p/Regler.ddt" &
pid=$!
sleep 3.5            # the splash closes after two seconds
xdotool mousemove 515 8 click 1
sleep 0.5
xdotool mousemove 560 30
sleep 0.5
import -window root "$here/zeptor-main.png"
kill "$pid"
