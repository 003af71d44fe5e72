#!/bin/sh
# Runs the game with a shell-quoted option string and checks that it is refused as a usage error:
# exit 2, nothing on stdout, exactly one short line on stderr.
#   expect_usage_error.sh BINARY "OPTIONS"
bin=$1
eval "set -- $2"
err=$(mktemp)
out=$("$bin" --headless "$@" 2>"$err")
code=$?
lines=$(wc -l <"$err")
longest=$(awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }' "$err")
cat "$err"
rm -f "$err"
if [ "$code" -ne 2 ]; then echo "exit $code, expected 2"; exit 1; fi
if [ -n "$out" ]; then echo "stdout is not empty: $out"; exit 1; fi
if [ "$lines" -ne 1 ]; then echo "$lines lines on stderr, expected 1"; exit 1; fi
if [ "$longest" -gt 200 ]; then echo "the message is $longest characters long"; exit 1; fi
