#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts a program:
#   ./run.sh [args]            Zeptor
#   ./run.sh qvxview [args]    Qvxview
#   ./run.sh tabulon [args]    Tabulon
set -euo pipefail
DDC_ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$DDC_ROOT/tools/setup.sh"
ddc_install_missing
ddc_build "$DDC_ROOT/build" >/dev/null

prog=zeptor
case "${1:-}" in
  zeptor|qvxview|tabulon) prog="$1"; shift ;;
esac
if [ ! -x "$DDC_ROOT/build/bin/$prog" ]; then
  echo "$prog is not built yet." >&2
  exit 1
fi
exec "$DDC_ROOT/build/bin/$prog" "$@"
