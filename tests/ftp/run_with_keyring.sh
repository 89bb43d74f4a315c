#!/bin/sh
# Usage: run_with_keyring.sh PROGRAM [ARGUMENTS...]
# Runs PROGRAM inside a private D-Bus session whose Secret Service is a gnome-keyring
# unlocked with a throw-away password, in a throw-away home. Exits 77 (skipped) when no
# such session can be set up here.
set -u

if [ "${1:-}" != "--inside" ]; then
    for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "skipped: $tool is not installed"
            exit 77
        fi
    done
    exec dbus-run-session -- sh "$0" --inside "$@"
fi
shift

home=$(mktemp -d)
trap 'kill "$daemon" 2>/dev/null; rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run"
unset DISPLAY

printf 'tervane-test' | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >"$home/daemon.log" 2>&1 &
daemon=$!

tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q 'boolean true'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 50 ] || ! kill -0 "$daemon" 2>/dev/null; then
        echo "skipped: the keyring does not start here"
        cat "$home/daemon.log"
        exit 77
    fi
    sleep 0.1
done

TERVANE_KEYRING_READY=1 "$@"
