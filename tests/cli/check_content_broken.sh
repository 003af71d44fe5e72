#!/bin/sh
# A copy of the shipped content with one broken file: --check-content names the file and the
# field, keeps stdout clean and exits 1.
set -u
bin="$1"
content="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp -r "$content"/. "$dir"
printf '%s' '{"name": "Crate", "components": [{"type": "Prop", "id": 0, "prise": 5}]}' >"$dir/props/crate.json"
"$bin" --check-content "$dir" >"$dir/out" 2>"$dir/err"
rc=$?
if [ "$rc" -ne 1 ]; then
    echo "exit $rc, not 1"
    cat "$dir/err"
    exit 1
fi
if ! grep -q 'props/crate.json: /components/0/prise: unknown field (did you mean "price"?)' "$dir/err"; then
    echo "the broken file is not named:"
    cat "$dir/err"
    exit 1
fi
if [ -s "$dir/out" ]; then
    echo "stdout is not clean:"
    cat "$dir/out"
    exit 1
fi
