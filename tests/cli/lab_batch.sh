#!/bin/sh
# A small crash lab: the whole grid, and the same grid in two slices merged, give the same report
# apart from its timing; stdout carries nothing but JSON; a worker that hangs is a failure with
# its command, not the end of the batch.
set -u
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
grid="--levels 0-1 --vehicles -1 --powers 0.5,1 --seeds 1"
fail() { echo "$1"; cat "$dir/err" 2>/dev/null; exit 1; }

# shellcheck disable=SC2086
"$bin" --batch $grid --jobs 2 --report "$dir/whole.json" >"$dir/out" 2>"$dir/err" || fail "the batch failed"
[ -s "$dir/out" ] && fail "stdout is not empty with --report: $(cat "$dir/out")"
jq -e '.rounds == 4 and (.failures | length) == 0 and .nonFinite == 0 and .levels["1"].score.max >= .levels["1"].score.min
       and (.vehicles["-1"].best.command | test("--headless --level [01] --vehicle -1"))' "$dir/whole.json" >/dev/null ||
    fail "the report is not as expected: $(jq -c 'del(.results)' "$dir/whole.json")"
grep -q 'rounds/s' "$dir/err" || fail "no table on stderr"

for k in 1 2; do
    # shellcheck disable=SC2086
    "$bin" --batch $grid --jobs 1 --shard $k/2 --report "$dir/slice$k.json" 2>"$dir/err" || fail "slice $k failed"
done
"$bin" --merge "$dir/slice2.json" "$dir/slice1.json" >"$dir/merged.json" 2>"$dir/err" || fail "the merge failed"
strip='del(.seconds, .roundsPerSecond, .jobs)'
[ "$(jq -S "$strip" "$dir/merged.json")" = "$(jq -S "$strip" "$dir/whole.json")" ] ||
    fail "the merged slices differ from the whole grid"
"$bin" --merge "$dir/slice1.json" --report "$dir/half.json" 2>"$dir/err" && fail "a merge with a slice missing passed"
grep -q 'slices missing: 2/2' "$dir/err" || fail "the missing slice is not named"

# A round that never ends: the worker is stopped at the round time limit and named.
# shellcheck disable=SC2086
"$bin" --batch --levels 0 --vehicles -1 --powers 1 --seeds 1 --round-timeout 0.05 --report "$dir/hang.json" \
    2>"$dir/err" && fail "a stopped round counted as played"
jq -e '.rounds == 1 and (.failures[0].reason | test("stopped")) and (.failures[0].command | test("--level 0"))' \
    "$dir/hang.json" >/dev/null || fail "the stopped round is not a failure with its command: $(cat "$dir/hang.json")"
exit 0
