#!/bin/sh
# The lucky wheel spends the stored spins on one data folder: the day's free spin turns it once
# and pays, then with the stock empty --spin turns nothing and pays nothing that day.
menu_args="--menu spin --spin"
. "$(dirname "$0")/menu_runs.sh"
run '"prize":{"coins":' --now 2025-01-09T08:00:00 --seed 3
run '"spins":0' --now 2025-01-09T08:00:30
run '"prize":null,"spins":0' --now 2025-01-09T09:00:00
exit $fail
