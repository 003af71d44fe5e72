#!/bin/sh
# The offer packs across runs on one data folder: both offered at first; buying the starter pack
# grants its three items once; a second purchase grants nothing and says so; an unknown pack is a
# usage error; the holiday pack then grants its levels that exist.
menu_args="--menu offers"
. "$(dirname "$0")/menu_runs.sh"
run '"id":"starter","offered":true'
run '"purchase":{"granted":["DOLL3","VEHICLE6","PROP3"],"id":"starter"}' --buy-offer starter
run '"bought":true,"grants":["DOLL3","VEHICLE6","PROP3"],"id":"starter","offered":false'
run '"purchase":null' --buy-offer starter
grep -q "not granted" "$dir/err" || { echo "a second purchase gave no message"; fail=1; }
"$bin" --headless --data-dir "$dir" --menu offers --buy-offer nothing >/dev/null 2>&1
[ $? -eq 2 ] || { echo "an unknown pack is not a usage error"; fail=1; }
run '"LEVEL1","LEVEL2"' --buy-offer holiday
run '"levels":[{"id":0,"owned":true,"price":0},{"id":1,"owned":true,"price":300},{"id":2,"owned":true'
exit $fail
