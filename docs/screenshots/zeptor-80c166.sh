#!/bin/bash
# Takes docs/screenshots/zeptor-zustand-slave.png (the state dialog after a state read whose
# parameter lines differ: 80C166 processor, program running, a check-sum and a time-out error),
# zeptor-fehlermeldung.png (the controller's error display opened from it) and zeptor-firmware.png
# (the firmware window opened by "Firmware" with both HEX files found under "FW", after
# "Konvertieren"), from the windows' tests on an X display.
#   Xvfb :56 -screen 0 1280x1024x24 & DISPLAY=:56 docs/screenshots/zeptor-80c166.sh [build]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM=xcb DDC_SCREENSHOT_DIR="$out" "$build/tests/linkui/link80c166_gui_tests" \
  --gtest_filter='StateDialogs.*:Firmware80C166Window.*' >/dev/null
cp "$out/zustand_slave.png" "$here/zeptor-zustand-slave.png"
cp "$out/fehlermeldung.png" "$here/zeptor-fehlermeldung.png"
cp "$out/firmware.png" "$here/zeptor-firmware.png"
