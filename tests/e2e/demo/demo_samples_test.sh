#!/usr/bin/env bash
# make demo for every sample: scripts/demo serves each the way its device
# connects (TCP/IP, or a pseudo-terminal pair for a serial-only device), and
# what it serves reads as the sample. A stand-in for the window takes the
# options the demo gives the window and reads with kelvorro-cli instead, so
# no display is needed; demo_test.sh drives the real window.
#   demo_samples_test.sh SCRIPTS_DIR BIN_DIR
set -uo pipefail
scripts=$1
bin=$2
work=$(mktemp -d /tmp/kelvorro-demo-samples-XXXXXX)
trap 'rm -rf "$work"' EXIT
for entry in "$bin"/*; do ln -s "$(readlink -f "$entry")" "$work/"; done
rm "$work/kelvorro"
cat >"$work/kelvorro" <<'WINDOW'
#!/usr/bin/env bash
# kelvorro --device NAME [--tcp HOST:PORT]: the connection the window would
# preset (TCP/IP when given, else the device's first serial line) read by
# kelvorro-cli.
set -euo pipefail
here=$(dirname "$0")
if [[ ${3:-} == --tcp ]]; then
    line=(--tcp "$4")
else
    params=$("$here/kelvorro-cli" devices --json | python3 -c '
import json, sys
print(next(d["defParams"] for d in json.load(sys.stdin) if d["name"] == sys.argv[1] and d["connection"] == "RS232"))' "$2")
    line=(--serial "$params")
fi
exec "$here/kelvorro-cli" read --device "$2" "${line[@]}" --out-dir "$here/read" --overwrite --fresh
WINDOW
chmod +x "$work/kelvorro"

samples=$(DEMO_SAMPLE=list "$scripts/demo" "$work" | sed -n 's/^  DEMO_SAMPLE="\(.*\)"  (\(.*\))$/\1\t\2/p')
[ "$(grep -c . <<<"$samples")" -ge 6 ] || { echo "demo: too few samples listed: $samples" >&2; exit 1; }
failed=0
while IFS=$'\t' read -r sample device; do
    if ! timeout 300 env DEMO_SAMPLE="$sample" DEMO_DELAY=0 "$scripts/demo" "$work" >"$work/out.txt" 2>&1; then
        echo "demo: $sample ($device) was not read:" >&2
        cat "$work/out.txt" >&2
        failed=1
        continue
    fi
    # The read copy says what the sample says.
    want=$("$work/kelvorro-cli" info --device "$device" "$work/samples/$sample.fm" | grep -E '^(unique|last-report|fiscalisation-date):')
    got=$("$work/kelvorro-cli" info --device "$device" "$work/read/$sample.fm" | grep -E '^(unique|last-report|fiscalisation-date):')
    if [ "$want" != "$got" ]; then
        echo "demo: $sample read as something else:" >&2
        echo "$got" >&2
        failed=1
    else
        echo "demo: $sample ($device): $(grep -o 'serves .* as' "$work/out.txt")"
    fi
done <<<"$samples"
exit "$failed"
