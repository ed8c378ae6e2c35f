# A file renamed away after it was opened: the editor starts with an empty text instead of
# refusing edits, Ctrl+S creates the file with exactly the typed bytes, and switching tabs keeps
# the text.
source "$QUILLUM_E2E_LIB"

printf '# Other\n' > "$E2E_TMP/o.md"
printf '# Velmo notes\n' > "$E2E_TMP/v.md"
cd "$E2E_TMP"
start_app o.md v.md
wait_title "Velmo - v.md"
mv v.md moved.md
keys ctrl+e
wait_title "Velmo - v.md  [editor]"
type_text "fresh"
keys Return
type_text "text"
wait_title "Velmo - v.md *  [editor]"
keys ctrl+s
wait_title "Velmo - v.md  [editor]"
[ "$(cat v.md; printf x)" = "$(printf 'fresh\ntextx')" ] || fail "created bytes differ: $(od -c v.md | head)"
[ "$(cat moved.md)" = "# Velmo notes" ] || fail "the renamed file changed"

# Away and back: the edits stay, nothing is read over them.
keys ctrl+Tab
wait_title "Velmo - o.md  [editor]"
keys ctrl+Tab
wait_title "Velmo - v.md  [editor]"
type_text "!"
wait_title "Velmo - v.md *  [editor]"
keys ctrl+s
wait_title "Velmo - v.md  [editor]"
[ "$(cat v.md; printf x)" = "$(printf 'fresh\ntext!x')" ] || fail "saved bytes differ: $(od -c v.md | head)"
[ ! -e v.md.scrivo-save.part ] || fail "temporary file left behind"
keys Escape
wait_title "Velmo - v.md"
keys Escape
wait_exit 0
echo "vanished ok"
