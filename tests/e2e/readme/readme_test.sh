#!/usr/bin/env bash
# The technicians' commands of README.md, run as they stand in a folder laid
# out like the project after a build: build/bin holds links to the built
# programs, libraries, catalog and samples. A command that fails fails the test.
#   readme_test.sh README.md BIN_DIR
set -uo pipefail
readme=$1
bin=$2

# The fenced blocks of the section "## For technicians", without blank lines.
commands=$(awk '/^## /{inside = /^## For technicians/} inside && /^```/{fenced = !fenced; next}
                inside && fenced && NF' "$readme")
count=$(printf '%s\n' "$commands" | grep -c .)
if [ "$count" -lt 8 ] || ! grep -q 'kelvorro-cli read' <<<"$commands"; then
    echo "README.md: the technicians' commands were not found ($count lines)" >&2
    exit 1
fi

work=$(mktemp -d /tmp/kelvorro-readme-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/bin"
for entry in "$bin"/*; do ln -s "$(readlink -f "$entry")" "$work/build/bin/"; done
printf 'set -euxo pipefail\n%s\n' "$commands" >"$work/readme.sh"

# Its own process group, so that an emulator left behind by a failing
# command ends with the test; timeout bounds a hung command.
cd "$work"
setsid timeout 180 bash readme.sh >"$work/out.txt" 2>&1 &
runner=$!
wait "$runner"
status=$?
kill -- -"$runner" 2>/dev/null
cat "$work/out.txt"
if [ "$status" -ne 0 ]; then
    echo "README.md: a technicians' command failed (exit $status)" >&2
    exit 1
fi
# What the commands made, as the README says.
for made in "build/bin/odczyty/ZEJ 00004242.fm" build/bin/marzec.pdf build/bin/rozliczeniowy.txt; do
    [ -s "$made" ] || { echo "missing: $made" >&2; exit 1; }
done
grep -q '^saved: ' "$work/out.txt" || { echo "the read saved nothing" >&2; exit 1; }
