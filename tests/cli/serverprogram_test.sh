#!/usr/bin/env bash
# tervane-server loads none of the window libraries, and tervane hands its command line to
# the tervane-server beside it, never to one found elsewhere.
#   serverprogram_test.sh TERVANE_SERVER TERVANE
set -euo pipefail
server=$1 window=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The window libraries: Qt Gui, Widgets and what they draw with, X and Wayland.
windowing='^(libQt6(Gui|Widgets|OpenGL|XcbQpa|DBus)|libX|libxcb|libxkb|libwayland|libEGL|libGL|libfontconfig|libfreetype|libharfbuzz)'

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
loaded() { ldd "$1" | awk '{print $1}'; }

# The check sees them where they are.
needed "$window" | grep -qE "$windowing" || fail "no window library found in tervane's NEEDED list"
needed "$server" | grep -qx 'libQt6Core.so.6' || fail "tervane-server does not name libQt6Core"
if found=$(needed "$server" | grep -E "$windowing"); then
    fail "tervane-server needs $found"
fi
if found=$(loaded "$server" | grep -E "$windowing"); then
    fail "tervane-server loads $found"
fi

# Alone in a folder, with a tervane-server on the PATH and in the current folder, tervane
# runs neither and says what is missing.
mkdir "$work/alone" "$work/bin"
cp "$window" "$work/alone/tervane"
for stray in "$work/bin/tervane-server" "$work/tervane-server"; do
    printf '#!/bin/sh\necho stray >&2\nexit 0\n' >"$stray"
    chmod +x "$stray"
done
status=0
(cd "$work" && PATH="$work/bin:$PATH" "$work/alone/tervane" --version >"$work/out" 2>"$work/err") || status=$?
[ "$status" -eq 127 ] || fail "tervane without tervane-server: status $status"
grep -q stray "$work/err" && fail "tervane ran a tervane-server from outside its folder"
grep -q '^tervane: tervane-server, which answers the command line, could not be started beside this program: ' \
    "$work/err" || fail "tervane without tervane-server says: $(cat "$work/err")"
[ -s "$work/out" ] && fail "tervane without tervane-server printed: $(cat "$work/out")"
exit $failed
