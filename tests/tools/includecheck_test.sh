#!/usr/bin/env bash
# tools/includecheck on small source trees: an include that runs up the stack or sideways
# within a row fails, naming file, line and include; one that runs down, into its own folder,
# to the system or to a file beside it passes; so does nothing that is not an include.
#   includecheck_test.sh INCLUDECHECK
set -euo pipefail
check=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL: $1" >&2
    failed=1
}
# tree DIR FOREACH: a source tree of the stack top / left, right / bottom whose folder list
# is FOREACH.
tree() {
    mkdir -p "$1"/{top,left,right,bottom}
    cat >"$1/CMakeLists.txt" <<EOF
# The folders, top to bottom.
#
#   top            the top
#   left, right    side by side
#   bottom         the bottom

foreach(dir $2)
EOF
}
# run DIR: the check over DIR, from DIR's parent; sets status and out (its stderr).
run() {
    status=0
    out=$(cd "$(dirname "$1")" && "$check" "$(basename "$1")" 2>&1 >/dev/null) || status=$?
}

good="$work/good"
tree "$good" "bottom left right top"
printf '#include "left/a.h"\n#include "bottom/b.h"\n#include "top/own.h"\n' >"$good/top/t.cpp"
printf '#include "bottom/b.h"\n#include <sys/stat.h>\n#include "beside.h"\n' >"$good/left/a.h"
printf '// #include "top/t.h" is not an include\nconst char* s = "#include \\"top/t.h\\"";\n' \
    >"$good/bottom/b.cpp"
run "$good"
[ "$status" = 0 ] && [ -z "$out" ] || fail "a tree that keeps the stack: status $status, $out"

bad="$work/bad"
tree "$bad" "bottom left right top"
printf '#include "bottom/b.h"\n\n  #  include "top/t.h"\n' >"$bad/left/a.cpp"
printf '#include "left/a.h"\n' >"$bad/right/r.h"
printf '#include <top/t.h>\n#include "nowhere/n.h"\n' >"$bad/bottom/b.h"
mkdir "$bad/stray"
run "$bad"
expected='bad/bottom/b.h:1: #include <top/t.h>: bottom is below top
bad/bottom/b.h:2: #include "nowhere/n.h": nowhere is not a folder of the stack
bad/left/a.cpp:3: #  include "top/t.h": left is below top
bad/right/r.h:1: #include "left/a.h": right and left stand side by side
bad/stray: a folder the stack at the top of bad/CMakeLists.txt does not name
includecheck: 5 against the stack'
[ "$status" = 1 ] || fail "a tree against the stack: status $status"
[ "$(sort <<<"$out")" = "$(sort <<<"$expected")" ] ||
    fail "a tree against the stack says:"$'\n'"$out"$'\n'"in place of:"$'\n'"$expected"

order="$work/order"
tree "$order" "bottom top right left extra"
run "$order"
[ "$status" = 1 ] && [ "$out" = "order/CMakeLists.txt:7: extra is not in the stack
order/CMakeLists.txt:7: right comes after top, below it in the stack
includecheck: 2 against the stack" ] || fail "folders out of order: status $status, $out"

missing="$work/missing"
tree "$missing" "bottom left top"
run "$missing"
[ "$status" = 1 ] && [[ $out == *"the folders leave out right"* ]] ||
    fail "a folder left out of add_subdirectory: status $status, $out"

exit "$failed"
