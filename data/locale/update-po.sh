#!/usr/bin/env bash
# Refreshes pl/kelvorro.po from the TR("...") texts of the sources. The
# program's own texts are Polish, so the Polish catalog maps each text to
# itself; a translator edits the msgstr lines to change a text.
set -euo pipefail
cd "$(dirname "$0")/../.."
pot=$(mktemp --suffix=.pot)
trap 'rm -f "$pot"' EXIT
find src -name '*.cpp' | sort | xargs xgettext --language=C++ --from-code=UTF-8 --keyword=TR \
  --no-location --sort-output --package-name=kelvorro -o "$pot"
po=data/locale/pl/kelvorro.po
if [[ -f $po ]]; then
  msgmerge --quiet --no-fuzzy-matching --no-location --sort-output -o "$po.new" "$po" "$pot"
else
  cp "$pot" "$po.new"
fi
msgen --no-location --sort-output "$po.new" -o "$po.new"
msgattrib --no-obsolete --no-location --sort-output "$po.new" -o "$po.new"
sed -i -e '1,/^msgid ""$/{/^#/d}' \
       -e 's/^"PO-Revision-Date: .*\\n"$/"PO-Revision-Date: \\n"/' \
       -e 's/^"Last-Translator: .*\\n"$/"Last-Translator: \\n"/' \
       -e 's/^"Language-Team: .*\\n"$/"Language-Team: Polish\\n"/' \
       -e 's/^"POT-Creation-Date: .*\\n"$/"POT-Creation-Date: \\n"/' \
       -e 's/^"Language: .*\\n"$/"Language: pl\\n"/' \
       -e 's/^"Content-Type: text\/plain; charset=.*\\n"$/"Content-Type: text\/plain; charset=UTF-8\\n"/' \
       "$po.new"
mv "$po.new" "$po"
msgfmt --check -o /dev/null "$po"
