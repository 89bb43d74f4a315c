#!/usr/bin/env bash
# Tervane in a real window under Xvfb, driven by keys from outside: the window has its icon,
# F2 writes the server files, an edited response and config file are loaded with F3 and written again with F2.
#   outside_test.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")

for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/start" "$work/wads"
: >"$work/wads/doom2.wad"

cat >"$work/session" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
program=$1 work=$2
unset QT_QPA_PLATFORM
export WADDIR=$work/wads
cd "$work/start"

"$program" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tervane$' | head -n1)
sleep 1
# The window carries the program's icon in every size it ships.
if command -v xprop >/dev/null; then
    icons=$(xprop -len 1000000 -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
    want='Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) Icon (128 x 128) Icon (256 x 256) '
    [ "$icons" = "$want" ] || { echo "FAIL: the window's icons are: $icons" >&2; exit 1; }
fi
# Waits until `file` exists and holds `text`, or fails after a while.
wait_for() {
    for _ in $(seq 100); do
        grep -qF -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "FAIL: $1 never held: $2" >&2
    return 1
}
press() {
    xdotool windowfocus --sync "$window"
    xdotool key --window "$window" "$1"
}

press F2
wait_for default.cfg 'hostname "ZDaemon Server"'
cp default.rsp default.cfg "$work/"

# The administrator edits the files by hand, then loads them.
sed -i 's/^hostname .*/hostname "Outside In"\r/; s/^fraglimit .*/fraglimit 66\r/' default.cfg
printf 'addmap MAP05\r\nmaplist\r\n' >>default.cfg
cp default.cfg "$work/edited.cfg"
rm -f tervane.ini
press F3
sleep 1
press F2
wait_for tervane.ini 'default.rsp'
wait_for default.cfg 'addmap MAP05'
INNER
chmod +x "$work/session"
if ! timeout 180 xvfb-run -a -s "-screen 0 1280x800x24" "$work/session" "$program" "$work"; then
    echo "FAIL: the session did not finish; the program said:"
    cat "$work/program.log"
    exit 1
fi

cd "$work/start"
fail=0
# The first save, made with the IWAD's title chosen, names the IWAD by its file name; the
# load finds that file, the very one the title stands for, and chooses the title again, so
# the second save writes the response file as it was.
expect_iwad() {
    grep -qxF -- "-iwad \"$2\""$'\r' "$1" || { echo "FAIL: $1 has no -iwad \"$2\" line"; fail=1; }
}
expect_iwad "$work/default.rsp" doom2.wad
if ! diff "$work/default.rsp" default.rsp; then
    echo "FAIL: the response file changed"
    fail=1
fi
# The loaded edits come back, and every other line stays as it was.
if ! diff "$work/edited.cfg" default.cfg; then
    echo "FAIL: the settings config file did not come back as loaded"
    fail=1
fi
[ $fail -eq 0 ] && echo "PASS"
exit $fail
