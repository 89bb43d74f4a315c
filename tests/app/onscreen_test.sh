#!/usr/bin/env bash
# Runs the on-screen test under Xvfb with the openbox window manager on each screen that
# the windows must fit: 1280x800 at 150 % scale, 1280x800 with a 12-point font, and
# 1920x1080. Skips when the X server or the window manager cannot start.
#   onscreen_test.sh PROGRAM SHOTS_DIR
set -euo pipefail
program=$(realpath "$1")
shots=$(realpath -m "$2")

for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# screen scale points name
run() {
    local fifo=$work/display.$4
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$fifo" 2>"$work/xvfb.$4.log" &
    pids+=($!)
    local display="" fd
    # Opened for reading and writing, so that the open does not wait for a writer that
    # never comes: the timeout then holds.
    exec {fd}<>"$fifo"
    read -r -t 30 display <&"$fd" || true
    exec {fd}<&-
    if [ -z "$display" ]; then
        echo "SKIP: Xvfb did not start:"
        cat "$work/xvfb.$4.log"
        exit 77
    fi
    # openbox runs its start-up command once it manages the screen.
    local ready=$work/openbox.$4
    mkfifo "$ready"
    DISPLAY=:$display openbox --sm-disable --startup "sh -c 'echo up >\"\$0\"' '$ready'" \
        >"$work/openbox.$4.log" 2>&1 &
    pids+=($!)
    local up=""
    exec {fd}<>"$ready"
    read -r -t 30 up <&"$fd" || true
    exec {fd}<&-
    if [ -z "$up" ]; then
        echo "SKIP: openbox did not start:"
        cat "$work/openbox.$4.log"
        exit 77
    fi
    echo "== $4: $1, scale $2, ${3:-default} points"
    env -u QT_QPA_PLATFORM DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$2" \
        ONSCREEN_POINTS="$3" ONSCREEN_SHOTS="$shots/$4" LC_ALL=C.UTF-8 "$program"
}

# Every screen is tried, so that one run shows all that does not fit.
status=0
run 1280x800 1.5 "" scaled || status=1
run 1280x800 1 12 bigfont || status=1
run 1920x1080 1 "" fullhd || status=1
exit $status
