#!/bin/bash
# Takes docs/screenshots/zeptor-course-viewer.png, zeptor-zoom.png and zeptor-minimonitor.png: the
# mini monitor's X11 test program starts its own Xvfb and openbox and, with DDC_SCREENSHOT_DIR set,
# runs a control loop to the automatic stop, opens the recorded-course viewer ("&Get") with the
# cursor moved, a zoom window of a dragged rectangle with its readout, and minimises Zeptor in
# master-slave operation against the fake controller so that the mini monitor shows.
#   docs/screenshots/zeptor-course.sh [build]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
DDC_SCREENSHOT_DIR="$here" "$build/tests/visualisation/minimonitor_x11_tests"
# The monitor alone: the top-left corner of the screen.
convert "$here/zeptor-minimonitor.png" -crop 200x360+0+0 +repage "$here/zeptor-minimonitor.png"
