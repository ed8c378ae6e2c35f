# A file that begins with a byte-order mark: the preview shows its heading as it shows the same
# text without the mark, also after Return at the very top of the editor puts a blank line above
# it, and the save writes the mark back first, once.
source "$QUILLUM_E2E_LIB"

# The preview pane of the editor, cut from a picture of the window.
preview_picture() {
    sleep 0.8 # the preview follows the text after a pause
    import -window "$APP_WINDOW" "$E2E_TMP/window.png"
    convert "$E2E_TMP/window.png" -crop 380x500+480+60 +repage "$1"
}

# same_preview WHEN: the preview of bom.md is the picture taken of plain.md, pixel for pixel.
same_preview() {
    preview_picture "$E2E_TMP/bom.png"
    local differing
    differing=$(compare -metric AE "$E2E_TMP/plain.png" "$E2E_TMP/bom.png" null: 2>&1 || true)
    [ "$differing" = 0 ] || fail "$1: the preview differs from that of the text without the mark ($differing pixels)"
}

mark=$'\xef\xbb\xbf'
printf '%s# Title\n\nText.\n' "$mark" > "$E2E_TMP/bom.md"
printf '# Title\n\nText.\n' > "$E2E_TMP/plain.md"
cd "$E2E_TMP"
start_app -e bom.md plain.md
wait_title "Velmo - plain.md  [editor]"
preview_picture "$E2E_TMP/plain.png"
keys ctrl+Tab
wait_title "Velmo - bom.md  [editor]"
same_preview "opened"
keys ctrl+Home Return
wait_title "Velmo - bom.md *  [editor]"
same_preview "after Return at the top"
keys ctrl+s
wait_title "Velmo - bom.md  [editor]"
expect_bytes "$E2E_TMP/bom.md" "${mark}"$'\n# Title\n\nText.\n'
quit_from_editor bom.md
echo "editor byte-order mark ok"
