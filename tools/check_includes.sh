#!/usr/bin/env bash
# Keeps the direction of includes true. Every source file belongs to the component of its folder
# (the longest folder of the table below that holds it); it may include its own component and the
# components its row allows, nothing else. Logic libraries include Qt headers of QtCore only.
#
#   tools/check_includes.sh            check the whole tree; exit 1 and list every wrong include
#
# Logic, from the ground floor up:
#   common <- zeptor/project <- zeptor/translator <- zeptor/codegen, zeptor/engine
#          <- zeptor/visualisation
# Widget layers: zeptor/shell/ui is the frame and knows no component; a component's ui/ includes
# the frame (and the translator dialog, whose OK the next steps hook into); the program bodies
# (*/app) wire everything. Tests, benchmarks and tools are not checked.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root" || exit 2

# component | what it may include besides itself ("logic" marks a headless library)
rules='
common                   | - | logic
common/ui                | common
controls/xyplot          | common | logic
controls/xyplot/ui       | controls/xyplot common common/ui
controls/xyplot/demo     | *
zeptor/project           | common | logic
zeptor/translator        | zeptor/project common | logic
zeptor/codegen           | zeptor/translator zeptor/project common | logic
zeptor/engine            | zeptor/translator zeptor/project common | logic
zeptor/editor            | zeptor/translator zeptor/project common | logic
zeptor/library           | zeptor/codegen zeptor/translator zeptor/project common | logic
zeptor/link              | zeptor/codegen zeptor/translator zeptor/project common | logic
zeptor/shell             | zeptor/project common | logic
zeptor/visualisation     | zeptor/link zeptor/codegen zeptor/engine zeptor/translator zeptor/project controls/xyplot common | logic
zeptor/shell/ui          | zeptor/shell zeptor/editor zeptor/project common common/ui
zeptor/translator/ui     | zeptor/translator zeptor/codegen zeptor/shell zeptor/project zeptor/shell/ui common common/ui
zeptor/editor/ui         | zeptor/editor zeptor/translator zeptor/shell zeptor/project zeptor/shell/ui common common/ui
zeptor/library/ui        | zeptor/library zeptor/codegen zeptor/translator zeptor/shell zeptor/project zeptor/shell/ui zeptor/translator/ui common common/ui
zeptor/link/ui           | zeptor/link zeptor/codegen zeptor/translator zeptor/shell zeptor/project zeptor/shell/ui zeptor/translator/ui common common/ui
zeptor/visualisation/ui  | zeptor/visualisation zeptor/link zeptor/engine zeptor/codegen zeptor/translator zeptor/shell zeptor/project zeptor/shell/ui zeptor/translator/ui zeptor/link/ui controls/xyplot controls/xyplot/ui common common/ui
zeptor/app               | *
qvxview/curves           | controls/xyplot common | logic
qvxview/analysis         | qvxview/curves common | logic
qvxview/protocols        | qvxview/curves controls/xyplot common | logic
qvxview/curves/ui        | qvxview/curves controls/xyplot controls/xyplot/ui common common/ui
qvxview/analysis/ui      | qvxview/analysis qvxview/curves qvxview/curves/ui common common/ui
qvxview/protocols/ui     | qvxview/protocols qvxview/curves qvxview/curves/ui controls/xyplot controls/xyplot/ui common common/ui
qvxview/app              | *
tabulon                  | common | logic
tabulon/ui               | tabulon common common/ui
tabulon/app              | *
'

# Logic files that use one more Qt module than QtCore, with the module's headers they may include.
# The single-instance check is a library of its own (ddc_common_net) over QtNetwork; the link's
# serial port is QtSerialPort's, in the one transport that wraps it.
declare -A qt_extra=([common/singleinstance.cpp]="QLocalServer QLocalSocket" [common/singleinstance.h]="QLocalServer QLocalSocket"
                     [zeptor/link/serialtransport.cpp]="QSerialPort" [zeptor/link/serialtransport.h]="QSerialPort")

declare -A allowed logic
comps=()
while IFS='|' read -r comp deps kind; do
    comp="$(echo "$comp" | xargs)"
    [ -n "$comp" ] || continue
    comps+=("$comp")
    allowed[$comp]="$(echo "$deps" | xargs)"
    [ "$(echo "${kind:-}" | xargs)" = logic ] && logic[$comp]=1
done <<< "$rules"

# The component of a path: the longest folder of the table that holds it ("" when none does).
component_of() {
    local path="$1" best="" c
    for c in "${comps[@]}"; do
        case "$path" in
            "$c"/*) [ ${#c} -gt ${#best} ] && best="$c" ;;
        esac
    done
    echo "$best"
}

qtcore="${DDC_QTCORE_INCLUDE:-}"
if [ -z "$qtcore" ]; then
    for d in /usr/include/x86_64-linux-gnu/qt6/QtCore /usr/include/*/qt6/QtCore /usr/include/qt6/QtCore; do
        [ -d "$d" ] && { qtcore="$d"; break; }
    done
fi

bad=0
report() { echo "$1"; bad=1; }

while IFS= read -r file; do
    comp="$(component_of "$file")"
    [ -n "$comp" ] || continue
    deps="${allowed[$comp]}"
    while IFS= read -r line; do
        lineno="${line%%:*}"
        text="${line#*:}"
        if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            inc="${BASH_REMATCH[1]}"
            [ "$deps" = "*" ] && continue
            target="$(component_of "$inc")"
            [ -n "$target" ] || continue
            [ "$target" = "$comp" ] && continue
            ok=0
            for d in $deps; do [ "$d" = "$target" ] && ok=1; done
            [ $ok = 1 ] || report "$file:$lineno: $comp must not include $inc ($target)"
        elif [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z]+)(/[A-Za-z]+)?\> ]]; then
            [ -n "${logic[$comp]:-}" ] || continue
            mod="${BASH_REMATCH[1]}"; cls="${BASH_REMATCH[2]#/}"
            case " ${qt_extra[$file]:-} " in *" $mod "*) continue ;; esac
            if [ -n "$cls" ]; then
                [ "$mod" = QtCore ] || report "$file:$lineno: $comp is a logic library and must not include <$mod/$cls>"
            elif [ -n "$qtcore" ] && [ ! -e "$qtcore/$mod" ] && [ "$mod" != QtCore ]; then
                report "$file:$lineno: $comp is a logic library and must not include <$mod> (not QtCore)"
            fi
        fi
    done < <(grep -n '#[[:space:]]*include' "$file")
done < <(git ls-files '*.h' '*.cpp' '*.hpp' '*.cc' | grep -v -E '^(tests|bench|tools)/')

if [ $bad = 0 ]; then
    echo "Include directions hold."
else
    echo "Wrong includes found; see the table in tools/check_includes.sh." >&2
fi
exit $bad
