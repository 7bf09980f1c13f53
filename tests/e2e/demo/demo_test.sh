#!/usr/bin/env bash
# make demo as a newcomer uses it, under Xvfb: scripts/demo opens the window
# preset to the emulator, the read button (focused) is pressed from the
# keyboard, the read data file appears, and closing the window ends the
# emulator. The programs are linked into a folder of their own, so the read
# saves there and not in the build.
#   demo_test.sh SCRIPTS_DIR BIN_DIR      (run under xvfb-run)
set -uo pipefail
scripts=$1
bin=$2
work=$(mktemp -d /tmp/kelvorro-demo-XXXXXX)
demo=
cleanup() {
    [ -n "$demo" ] && kill -- -"$demo" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "demo: $*" >&2
    cat "$work/demo.txt" >&2
    exit 1
}
for entry in "$bin"/*; do ln -s "$(readlink -f "$entry")" "$work/"; done

setsid "$scripts/demo" "$work" >"$work/demo.txt" 2>&1 &
demo=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --classname '^kelvorro$' | head -n 1)
[ -n "$window" ] || fail "no window"
address=$(sed -n 's/^demo: kelvor-emulator serves .* on \([0-9.:]*\) as .*/\1/p' "$work/demo.txt")
[ -n "$address" ] || fail "the emulator's address is not told"
(exec 3<>"/dev/tcp/${address%:*}/${address#*:}") 2>/dev/null || fail "nothing listens on $address"

started=$(date +%s)
xdotool windowfocus --sync "$window" key space
# "Dane odczytane, numer unikatowy: …" comes once the read is done; answered,
# the data file is saved.
info=$(timeout 120 xdotool search --sync --onlyvisible --name '^Informacja$' | head -n 1)
[ -n "$info" ] || fail "the read did not end in 120 s"
echo "demo: read in $(($(date +%s) - started)) s"
xdotool windowfocus --sync "$info" key Return
for _ in $(seq 20); do
    [ -s "$work/ZEJ 00004242.fm" ] && break
    sleep 0.5
done
[ -s "$work/ZEJ 00004242.fm" ] || fail "the read saved nothing"

# "Zamknij" (bottom left) and "Czy zamknąć aplikację?" answered "Tak".
xdotool mousemove --window "$window" 47 551 click 1
question=$(timeout 10 xdotool search --sync --onlyvisible --name '^Pytanie$' | head -n 1)
[ -n "$question" ] || fail "no question on closing"
xdotool windowfocus --sync "$question" key Return
for _ in $(seq 30); do
    kill -0 "$demo" 2>/dev/null || break
    sleep 1
done
kill -0 "$demo" 2>/dev/null && fail "the window did not close"
(exec 3<>"/dev/tcp/${address%:*}/${address#*:}") 2>/dev/null && fail "the emulator outlived the window"
demo=
exit 0
