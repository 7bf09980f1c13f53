#!/usr/bin/env bash
# smoke.sh CORPUS FUZZER SECONDS [-FLAG...] SEED_COMMAND...: add the seeds to
# the corpus (kept between runs, so a longer campaign starts where the last
# one ended), then fuzz for SECONDS (KELVORRO_FUZZ_SECONDS overrides it:
# make fuzz) with the target's own libFuzzer flags, if any.
# Crashes, leaks of the parser and time-outs fail the run; the last line
# says how many inputs ran, how fast and how many crashed.
set -euo pipefail
corpus=$1 fuzzer=$2 seconds=${KELVORRO_FUZZ_SECONDS:-$3}
shift 3
flags=()
while [[ $# -gt 0 && $1 == -* ]]; do
    flags+=("$1")
    shift
done
mkdir -p "$corpus"
"$@" "$corpus"
name=$(basename "$fuzzer")
log="$corpus.log"
artifacts="$corpus-found"
mkdir -p "$artifacts"
before=$(find "$artifacts" -type f | wc -l)
rc=0
# -reload=0: nothing else writes to the corpus while this run reads it.
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -reload=0 -artifact_prefix="$artifacts/" "${flags[@]}" "$corpus" >"$log" 2>&1 || rc=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
crashes=$(($(find "$artifacts" -type f | wc -l) - before))
if [[ $rc -ne 0 ]]; then
    tail -n 60 "$log"
    [[ $crashes -gt 0 ]] || crashes=1
fi
echo "fuzz $name: ${runs:-?} executions in $seconds s (${speed:-?}/s), $crashes crashes (inputs in $artifacts)"
exit "$rc"
