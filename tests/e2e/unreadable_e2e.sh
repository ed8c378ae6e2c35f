# A file that becomes unreadable after it was opened: the editor takes no typing for it (no "*"),
# Ctrl+S shows "Save failed" instead of saving an empty text over it, and the file keeps its
# bytes; once it is readable again, the next activation reads it. A refused read needs a user
# other than root, so as root the program runs as nobody.
source "$QUILLUM_E2E_LIB"

work="$E2E_TMP/work"
mkdir -p "$work"
printf '# Other\n' > "$work/o.md"
printf '# Velmo notes\n' > "$work/v.md"
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$work"
    as_user 65534:65534
fi

cd "$work"
start_app o.md v.md
wait_title "Velmo - v.md"
chmod 000 v.md
keys ctrl+e
wait_title "Velmo - v.md  [editor]"
type_text "lost"
keys Return
keys BackSpace
sleep 0.5
[ "$(window_title)" = "Velmo - v.md  [editor]" ] || fail "typing reached the editor: title '$(window_title)'"
grep -qF "Failed to read file for editing: v.md: Permission denied" "$E2E_TMP/app.log" \
    || fail "no log line saying why v.md was not read"

keys ctrl+s
wait_save_failed_box "the refused save" 10
grep -qF "Could not write v.md: the file could not be read, so it is not saved over" "$E2E_TMP/app.log" \
    || fail "no log line for the refused save"
screenshot "$E2E_TMP/save-failed.png"
close_save_failed_box
[ "$(cat v.md; printf x)" = "$(printf '# Velmo notes\nx')" ] || fail "v.md changed: $(od -c v.md | head)"
[ ! -e v.md.scrivo-save.part ] || fail "temporary file left behind"

# Readable again: the next activation reads it, and edits and saves go through.
keys ctrl+Tab
wait_title "Velmo - o.md  [editor]"
chmod 644 v.md
keys ctrl+Tab
wait_title "Velmo - v.md  [editor]"
keys ctrl+End
type_text "ok"
wait_title "Velmo - v.md *  [editor]"
keys ctrl+s
wait_title "Velmo - v.md  [editor]"
[ "$(cat v.md; printf x)" = "$(printf '# Velmo notes\nokx')" ] || fail "saved bytes differ: $(od -c v.md | head)"
keys Escape
wait_title "Velmo - v.md"
keys Escape
wait_exit 0
echo "unreadable ok"
