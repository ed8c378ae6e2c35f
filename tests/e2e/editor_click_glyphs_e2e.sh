# Clicks in the editor on the last glyph of lines holding characters drawn at no width (a
# variation selector, a combining accent, a zero-width space), and on the "e" of "end" after
# Hebrew and Arabic, which the font draws as one box per letter and point; types "!" after each.
# Then steps with Right over a sign with its selector and a flag with its tag characters, types
# after each, and deletes a decomposed accented letter. Last, PageDown from column 1 of "abc" onto
# a line of decomposed accented letters, where the kept column falls between the first letter and
# its accent, and types there. Saves, and checks that every "!" landed after the glyph that was
# clicked, stepped over or paged onto, and that nothing of the deleted letter is left.
source "$QUILLUM_E2E_LIB"

# As UTF-8 bytes: $'\u…' depends on the locale, and the test may run without one.
warning=$'\xe2\x9a\xa0\xef\xb8\x8f' heart=$'\xe2\x9d\xa4\xef\xb8\x8f' accent=$'\xcc\x81' zwsp=$'\xe2\x80\x8b'
marhaba=$'\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7'
bilalam=$'\xd8\xa8\xd8\xa7\xd9\x84\xd8\xb9\xd8\xa7\xd9\x84\xd9\x85'
shalom=$'\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d' olam=$'\xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d'
pointed=$'\xd7\xa9\xd6\xb8\xd7\x81\xd7\x9c\xd7\x95\xd6\xb9\xd7\x9d' # shalom with three points
# A black flag, five tag letters and the cancel tag.
flag=$'\xf0\x9f\x8f\xb4\xf3\xa0\x81\xa7\xf3\xa0\x81\xa2\xf3\xa0\x81\xb3'
flag+=$'\xf3\xa0\x81\xa3\xf3\xa0\x81\xb4\xf3\xa0\x81\xbf'
lines=("$warning Warning" "cafe$accent ok" "foo${zwsp}bar" "$heart x"
    "arabic $marhaba $bilalam end" "hebrew $pointed $olam end" "$shalom $olam end"
    "$warning Home" "$flag Home" "cafe$accent Delete" "abc" "e${accent}e${accent}e${accent}")
printf '%s\n' "${lines[@]}" > "$E2E_TMP/glyphs.md"
# No line end after the last line, so that its line is the last, where PageDown stops.
truncate -s -1 "$E2E_TMP/glyphs.md"
cd "$E2E_TMP"
start_app -e glyphs.md
wait_title "Velmo - glyphs.md  [editor]"

# The editor pane starts at the window's top left; with a two-digit gutter its text starts at
# x 48, rows are 22 pixels high from y 8, and a cell ("0") is 9 pixels wide.
text_x=48 row0=8 row=22 cell=9
# The cells before the clicked glyph of each line, as drawn: a selector, an accent and a
# zero-width space take none; every Hebrew and Arabic letter and point takes one.
cells_before=(8 6 5 2 21 20 10)
for line in "${!cells_before[@]}"; do
    click_at $((text_x + cells_before[line] * cell + 7)) $((row0 + line * row + row / 2))
    type_text "!"
done
# Home, then Right over the first glyph, selector or tags and all.
for line in 7 8; do
    click_at $((text_x + 3 * cell)) $((row0 + line * row + row / 2))
    keys Home Right
    type_text "!"
done
# Delete on the "e" takes its accent too.
click_at $((text_x + 3 * cell + 2)) $((row0 + 9 * row + row / 2))
keys Delete
click_at $((text_x + cell + 2)) $((row0 + 10 * row + row / 2))
keys Page_Down
type_text "!"
wait_title "Velmo - glyphs.md *  [editor]"
screenshot "$E2E_TMP/glyphs.png"
keys ctrl+s
wait_title "Velmo - glyphs.md  [editor]"
expected=$(printf '%s\n' "$warning Warning!" "cafe$accent ok!" "foo${zwsp}bar!" "$heart x!" \
    "arabic $marhaba $bilalam e!nd" "hebrew $pointed $olam e!nd" "$shalom $olam e!nd" \
    "$warning! Home" "$flag! Home" "caf Delete" "abc" "e${accent}!e${accent}e${accent}")
actual=$(cat "$E2E_TMP/glyphs.md")
[ "$actual" = "$expected" ] || fail "saved text differs: $(printf "%s" "$actual" | tail -n 3 | od -c)"
keys Escape
wait_title "Velmo - glyphs.md"
keys Escape
wait_exit 0
echo "editor click glyphs ok"
