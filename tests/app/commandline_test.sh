#!/usr/bin/env bash
# The command line is answered without a display: --version and --help exit 0, anything
# unknown is refused with the usage on standard error and exit status 2.
#   commandline_test.sh PROGRAM VERSION
set -euo pipefail
program=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# run ARGS...: runs the program with no display at all; sets status, out and err.
run() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" \
        >"$work/out" 2>"$work/err" </dev/null || status=$?
    out=$(cat "$work/out") err=$(cat "$work/err")
}
check() {
    if ! eval "$2"; then
        echo "FAIL: tervane $1: $2 (status $status, out: $out, err: $err)"
        failed=1
    fi
}

run --version
check --version '[ $status -eq 0 ] && [ "$out" = "tervane $version" ]'

for help in --help -h; do
    run $help
    check $help '[ $status -eq 0 ] && [[ $out == *--version* ]] && [[ $out == *--help* ]]'
    check $help '[[ $out == "Usage: tervane [options]"* ]]'
done

for bad in --bogus --help-all -x "-platform offscreen" stray.rsp "--version extra"; do
    run $bad
    check "$bad" '[ $status -eq 2 ] && [ -z "$out" ] && [[ $err == *Usage:* ]]'
done
exit $failed
