#!/bin/sh
# The window, sound and font libraries are loaded when first called, not at start: a bare headless
# run maps none of them, and a round that draws its text and plays its sounds loads them and comes
# out as before.
#   lazy_libraries.sh BINARY
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
lazy="libSDL2-2.0 libSDL2_ttf libSDL2_image libopenal libfontconfig"

# The program loader names every object it maps ("file=NAME [0];  needed by ..." or "dynamically
# loaded by ...") on stderr.
LD_DEBUG=files "$bin" --headless --frames 1 >"$dir/bare.out" 2>"$dir/bare.log" || {
    echo "the bare run failed"; cat "$dir/bare.log"; exit 1; }
for lib in $lazy; do
    if grep -q "file=$lib" "$dir/bare.log"; then echo "a bare headless run loaded $lib"; exit 1; fi
done
grep -q "file=libsqlite3" "$dir/bare.log" || { echo "LD_DEBUG told nothing: the check cannot work"; exit 1; }

LD_DEBUG=files "$bin" --headless --level 1 --seed 5 --screenshot "$dir/shot.png" >"$dir/round.json" \
    2>"$dir/round.log" || { echo "the round failed"; grep -v "file=\|calling\|^ *[0-9]*: *$" "$dir/round.log"; exit 1; }
for lib in libSDL2_ttf libopenal libfontconfig; do
    grep -q "file=$lib" "$dir/round.log" || { echo "the round never loaded $lib"; exit 1; }
done
grep -q "\"POSTGAME\"" "$dir/round.json" || { echo "no finished round:"; head -c 400 "$dir/round.json"; exit 1; }
[ -s "$dir/shot.png" ] || { echo "no screenshot"; exit 1; }
echo "ok"
