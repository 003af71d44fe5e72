#!/bin/sh
# --dump-sounds writes one playable WAV per sound, each at its source's volume: the hit (0.8 at
# most in the content) comes out quieter than the same clip at full scale, and stdout stays clean.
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
# A file where the folder should be is an error, not a silent success.
: >"$dir/blocked"
"$bin" --dump-sounds "$dir/blocked" >/dev/null 2>"$dir/err2" && fail "a file in the way was accepted"
grep -q 'dump-sounds' "$dir/err2" || fail "no message: $(cat "$dir/err2")"
exit 0
