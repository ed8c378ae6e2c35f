# The round edit button at the bottom-right corner enters editor mode; Esc leaves it, and a
# second Esc ends the program.
source "$QUILLUM_E2E_LIB"

cp "$QUILLUM_TEST_DATA"/a.md "$E2E_TMP/"
cd "$E2E_TMP"
start_app a.md
wait_title "Velmo - a.md"
click_at $((900 - 40)) $((700 - 40))
wait_title "Velmo - a.md  [editor]"
screenshot "$E2E_TMP/editor.png"
keys Escape
wait_title "Velmo - a.md"
keys Escape
wait_exit 0
echo "edit button ok"
