#!/bin/sh
# --dump-sounds writes one playable WAV per sound and take, each at its source's volume, and stdout
# stays clean.
set -u
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "$*"; exit 1; }
"$bin" --dump-sounds "$dir/sounds" >"$dir/out" 2>"$dir/err" || fail "exit $?: $(cat "$dir/err")"
[ -s "$dir/out" ] && fail "stdout is not clean: $(cat "$dir/out")"
for name in hit bonecrack scream ouch engine crash explosion SawActive Bounce arrowshot arrowhit cannon coin click; do
    f="$dir/sounds/$name.wav"
    [ -s "$f" ] || fail "no $name.wav"
    [ "$(head -c 4 "$f")" = RIFF ] || fail "$name.wav is not a WAV file"
done
# Each sound heard many times a round has takes of its own, written beside it.
for name in hit bonecrack ouch crash; do
    for take in 1 2 3; do
        [ -s "$dir/sounds/${name}_$take.wav" ] || fail "no ${name}_$take.wav"
    done
    cmp -s "$dir/sounds/$name.wav" "$dir/sounds/${name}_1.wav" && fail "${name}_1.wav is the same as $name.wav"
done
[ -e "$dir/sounds/explosion_1.wav" ] && fail "the explosion has no takes"
# A file where the folder should be is an error, not a silent success.
: >"$dir/blocked"
"$bin" --dump-sounds "$dir/blocked" >/dev/null 2>"$dir/err2" && fail "a file in the way was accepted"
grep -q 'dump-sounds' "$dir/err2" || fail "no message: $(cat "$dir/err2")"
exit 0
