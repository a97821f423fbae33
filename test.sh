#!/usr/bin/env bash
# Installs what is missing, checks the direction of includes (tools/check_includes.sh), builds
# into build/ and runs every test through ctest; then, when clang is there, builds the fuzz
# targets into build-fuzz/ and runs each for a short while.
#   FUZZ_SECONDS=n  seconds per fuzz target (default 10; 0 skips fuzzing)
set -euo pipefail
DDC_ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$DDC_ROOT/tools/setup.sh"
ddc_install_missing
"$DDC_ROOT/tools/check_includes.sh"
ddc_build "$DDC_ROOT/build"

export QT_QPA_PLATFORM=offscreen
(cd "$DDC_ROOT/build" && ctest --output-on-failure -j"$(nproc)")

FUZZ_SECONDS="${FUZZ_SECONDS:-10}"
if [ "$FUZZ_SECONDS" != "0" ] && command -v clang++ >/dev/null 2>&1; then
  fuzzdir="$DDC_ROOT/build-fuzz"
  if [ ! -f "$fuzzdir/CMakeCache.txt" ]; then
    cmake -S "$DDC_ROOT" -B "$fuzzdir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DDDC_FUZZ=ON -DDDC_BUILD_BENCH=OFF >/dev/null
  fi
  cmake --build "$fuzzdir" -j"$(nproc)" --target fuzz_all
  while IFS='=' read -r name corpus; do
    [ -n "$name" ] || continue
    work="$fuzzdir/corpus/$name"
    mkdir -p "$work"
    [ -d "$corpus" ] && cp -n "$corpus"/* "$work"/ 2>/dev/null || true
    echo "fuzzing $name for ${FUZZ_SECONDS}s"
    "$fuzzdir/bin/fuzz/$name" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$fuzzdir/" "$work" 2>"$fuzzdir/$name.log" || {
        tail -50 "$fuzzdir/$name.log"; echo "fuzz target $name failed" >&2; exit 1; }
  done < "$fuzzdir/fuzz_targets.txt"
fi
echo "All tests passed."
