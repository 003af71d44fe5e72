#!/bin/sh
# The daily reward across runs on one data folder, each run starting its clock with --now: day 1
# offers index 0 and collecting pays it; later that day nothing is offered; the next day offers index
# 1, and a second menu load before collecting grants no second spin.
menu_args="--menu daily"
. "$(dirname "$0")/menu_runs.sh"
run '"daily":{"offered":0}' --now 2025-01-09T08:00:00
run '"spins":1' --now 2025-01-09T08:00:30
run '"collected":100' --now 2025-01-09T08:01:00 --collect-daily
run '"coins":100' --now 2025-01-09T08:02:00
run '"daily":{"offered":null}' --now 2025-01-09T23:00:00
run '"collected":null' --now 2025-01-09T23:30:00 --collect-daily
run '"daily":{"offered":1}' --now 2025-01-10T00:10:00
run '"spins":2' --now 2025-01-10T00:20:00
run '"collected":200' --now 2025-01-10T00:30:00 --collect-daily
run '"coins":300' --now 2025-01-10T00:40:00
# A slow machine may take a second to get there: the bonus is counting, from about 300 s.
run '"onlineBonus":{"nextReward":1000,"secondsLeft":' --now 2025-01-10T00:50:00
exit $fail
