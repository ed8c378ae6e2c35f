# A line that starts with a combining accent, joined by Delete to the line before: the accent is
# then drawn on the last letter of that line, and the next Delete takes the letter after the
# accent, not the accent with it. Saves, and checks the exact bytes.
source "$QUILLUM_E2E_LIB"

# As UTF-8 bytes: $'\u…' depends on the locale, and the test may run without one.
accent=$'\xcc\x81'
printf 'ab\n%scd' "$accent" > "$E2E_TMP/join.md"
cd "$E2E_TMP"
start_app -e join.md
wait_title "Velmo - join.md  [editor]"
keys ctrl+Home End Delete
wait_title "Velmo - join.md *  [editor]"
keys Delete
screenshot "$E2E_TMP/join.png"
keys ctrl+s
wait_title "Velmo - join.md  [editor]"
expect_bytes "$E2E_TMP/join.md" "ab${accent}d"
quit_from_editor join.md
echo "editor join marks ok"
