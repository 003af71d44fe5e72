#!/bin/sh
# The lucky wheel spends the stored spins on one data folder: the day's free spin turns it once
# and pays, then with the stock empty --spin turns nothing and pays nothing that day.
set -u
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
run() { # expected-fragment args...
    want="$1"
    shift
    out=$("$bin" --headless --data-dir "$dir" --menu spin --spin "$@" 2>"$dir/err")
    case "$out" in
    *"$want"*) ;;
    *)
        echo "$*: wanted $want in: $out"
        cat "$dir/err"
        fail=1
        ;;
    esac
}
run '"prize":{"coins":' --now 2025-01-09T08:00:00 --seed 3
run '"spins":0' --now 2025-01-09T08:00:30
run '"prize":null,"spins":0' --now 2025-01-09T09:00:00
exit $fail
