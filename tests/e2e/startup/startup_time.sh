#!/usr/bin/env bash
# Start-up time of kelvorro: from exec to its main window being mapped, under
# a private Xvfb, several runs. Prints each run and the median in ms.
#   tests/e2e/startup/startup_time.sh [build-dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-10}
bin=$(cd "$build/bin" && pwd)
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$build" "$runs"
fi
times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  (cd "$bin" && exec ./kelvorro) 2>/dev/null &
  pid=$!
  # Own polling: xdotool's --sync waits half a second between looks.
  until xdotool search --onlyvisible --name ' RKT$' >/dev/null 2>&1; do sleep 0.01; done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  times+=($(((end - start) / 1000000)))
  echo "run $((i + 1)): ${times[-1]} ms"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "median: ${sorted[$((runs / 2))]} ms over $runs runs"
