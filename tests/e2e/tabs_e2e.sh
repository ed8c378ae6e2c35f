# Three files open as three tabs, the last one active; tabs switch by Ctrl+Tab, Ctrl+Shift+Tab
# and clicks, and close by Ctrl+W and the middle button, as the window title shows.
source "$QUILLUM_E2E_LIB"

cp "$QUILLUM_TEST_DATA"/a.md "$QUILLUM_TEST_DATA"/b.md "$QUILLUM_TEST_DATA"/c.md "$E2E_TMP/"
cd "$E2E_TMP"
start_app a.md b.md c.md
wait_title "Velmo - c.md"
keys ctrl+Tab
wait_title "Velmo - a.md"
keys ctrl+shift+Tab
wait_title "Velmo - c.md"
keys ctrl+shift+Tab
wait_title "Velmo - b.md"
screenshot "$E2E_TMP/tabs.png"

click_at 10 20                 # the first tab
wait_title "Velmo - a.md"
keys ctrl+w                    # closing the active first tab shows its right neighbour
wait_title "Velmo - b.md"
click_at 10 20 2               # middle button on the first tab closes it
wait_title "Velmo - c.md"
keys ctrl+w
wait_title "Velmo"
keys Escape
wait_exit 0
echo "tabs ok"
