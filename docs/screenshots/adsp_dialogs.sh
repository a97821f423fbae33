#!/bin/sh
# The state, flash operations and firmware dialogs of the ADSP 2191 type, taken from the main
# window's test against the controller emulator on a socat pty pair, under Xvfb.
#   Xvfb :57 -screen 0 1280x1024x24 &
set -e
cd "$(dirname "$0")/../../build"
DISPLAY=${DISPLAY:-:57} QT_QPA_PLATFORM=xcb DDC_SCREENSHOT_DIR="$(cd ../docs/screenshots && pwd)" \
    ./tests/linkui/link_gui_tests --gtest_filter='AdspInMainWindow.TheStateFlashAndFirmwareDialogs'
