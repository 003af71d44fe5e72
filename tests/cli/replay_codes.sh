#!/bin/sh
# Rounds of several levels, vehicles, kits and props, played from the code their own JSON carries,
# print the same JSON byte for byte; a damaged code is refused with exit 2 and one line on stderr.
set -u
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
n=0
check() { # options of the original round
    n=$((n + 1))
    if ! "$bin" --headless "$@" >"$dir/a$n.json" 2>"$dir/err"; then
        echo "round $n ($*) failed:"
        cat "$dir/err"
        fail=1
        return
    fi
    code=$(sed -n 's/.*"replayCode":"\([^"]*\)".*/\1/p' "$dir/a$n.json")
    if [ -z "$code" ]; then
        echo "round $n ($*) has no replay code"
        fail=1
        return
    fi
    "$bin" --headless --replay "$code" >"$dir/b$n.json" 2>"$dir/err"
    if ! cmp -s "$dir/a$n.json" "$dir/b$n.json"; then
        echo "round $n ($*) replayed from $code differs:"
        diff "$dir/a$n.json" "$dir/b$n.json" | head -c 2000
        fail=1
    fi
    last="$code"
}
check --seed 7 --power 0.85
check --level 1 --doll 2 --vehicle 9 --kit 0 --prop 0:3 --prop 1:7 --pose 1 --power 0.6 --usekit-at 0.5 1.5 --eject-at 1.2 --seed 11
check --level 2 --doll 1 --vehicle 3 --kit 1 --power 1 --usekit-at 0.8 --seed 99
check --level 0 --doll 3 --vehicle -1 --kit 2 --power 0.33 --usekit-at 0.2 --seed 18446744073709551615

# One character changed: the checksum no longer matches.
case "$last" in
*A) damaged="${last%?}B" ;;
*) damaged="${last%?}A" ;;
esac
out=$("$bin" --headless --replay "$damaged" 2>"$dir/err")
code=$?
if [ "$code" -ne 2 ] || [ -n "$out" ] || ! grep -q "damaged" "$dir/err"; then
    echo "damaged code $damaged: exit $code, stdout '$out', stderr:"
    cat "$dir/err"
    fail=1
fi
exit $fail
