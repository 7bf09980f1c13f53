#!/usr/bin/env bash
# smoke.sh CORPUS FUZZER SECONDS SEED_COMMAND...: write the seeds, then fuzz for
# a few seconds. Crashes, leaks of the parser and time-outs fail the run.
set -euo pipefail
corpus=$1 fuzzer=$2 seconds=$3
shift 3
rm -rf "$corpus" && mkdir -p "$corpus"
"$@" "$corpus"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 "$corpus"
