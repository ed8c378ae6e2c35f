# Editor mode end to end: type into the source, see the modified mark, undo, type again, save,
# and check the file's exact bytes and the mark going away.
source "$QUILLUM_E2E_LIB"

printf '# Notes\r\n\r\nfirst line\r\n' > "$E2E_TMP/notes.md"
cd "$E2E_TMP"
start_app -e notes.md
wait_title "Velmo - notes.md  [editor]"
keys ctrl+End
type_text "abc"
wait_title "Velmo - notes.md *  [editor]"
keys ctrl+z
type_text "more"
keys Return
type_text "end"
keys ctrl+s
wait_title "Velmo - notes.md  [editor]"
expected=$(printf '# Notes\n\nfirst line\nmore\nend')
actual=$(cat "$E2E_TMP/notes.md"; printf x)
[ "${actual%x}" = "$expected" ] || fail "saved bytes differ: $(od -c "$E2E_TMP/notes.md" | head)"
[ ! -e "$E2E_TMP/notes.md.scrivo-save.part" ] || fail "temporary file left behind"
screenshot "$E2E_TMP/editor.png"
keys Escape
wait_title "Velmo - notes.md"
keys Escape
wait_exit 0
echo "editor ok"
