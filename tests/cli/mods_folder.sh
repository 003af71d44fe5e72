#!/bin/sh
# A mods folder with one valid level, one broken level and a doll whose id clashes with a shipped
# one: the valid level plays and is listed after the shipped ones, the others are named on stderr
# (the broken level when the level list builds it),
# and the content check fails on them. Without --mods a headless run knows none of it.
set -u
bin="$1"
content="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/mods/levels" "$dir/mods/dolls"
sed -e 's/"levelID": 0,/"levelID": 50,/' -e 's/"Training Ground"/"Back Yard"/' \
    "$content/levels/level0.json" >"$dir/mods/levels/yard.json"
printf '%s' '{"name": "Pit", "components": [{"type": "Level", "levelID": 51, "pricee": 3}]}' \
    >"$dir/mods/levels/pit.json"
cp "$content/dolls/doll0.json" "$dir/mods/dolls/twin.json"
fail() { echo "$1"; cat "$dir/err"; exit 1; }

"$bin" --headless --level 50 --mods "$dir/mods" >"$dir/out" 2>"$dir/err" || fail "the valid mod level did not play"
grep -q '"level":50' "$dir/out" || fail "not the mod's level: $(cat "$dir/out")"
grep -q 'mods/dolls/twin.json.*the id 0 is used twice' "$dir/err" || fail "the clashing doll is not named"

# Templates are built when first needed: the level list builds every card, so it names the broken
# level and leaves it out.
"$bin" --headless --menu levels --mods "$dir/mods" >"$dir/out" 2>"$dir/err"
grep -q 'mods/levels/pit.json' "$dir/err" || fail "the broken level is not named"
jq -e '.levels | (.[-1].id == 50) and (map(.id) | index(51) == null)' "$dir/out" >/dev/null ||
    fail "the level list does not end with the mod level: $(cat "$dir/out")"

"$bin" --check-content --mods "$dir/mods" >"$dir/out" 2>"$dir/err"
rc=$?
[ "$rc" -eq 1 ] || fail "--check-content --mods exited $rc, not 1"
grep -q 'mods/levels/pit.json: /components/0/pricee' "$dir/err" || fail "the check does not name the broken level"

"$bin" --headless --level 50 >"$dir/out" 2>"$dir/err"
rc=$?
[ "$rc" -eq 2 ] || fail "a headless run without --mods played a mod level (exit $rc)"
exit 0
