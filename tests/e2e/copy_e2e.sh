# A drag across a paragraph selects it and Ctrl+C puts its text on the clipboard; Esc then
# clears the selection, and a second Esc ends the program.
source "$QUILLUM_E2E_LIB"
command -v xclip >/dev/null || fail "xclip is missing"

cp "$QUILLUM_TEST_DATA"/a.md "$E2E_TMP/"
cd "$E2E_TMP"
start_app a.md
wait_title "Velmo - a.md"
printf 'before' | xclip -selection clipboard
# Drag along the paragraph's line (under the heading), from left of its first letter to far right.
xdotool mousemove --window "$APP_WINDOW" 20 140 mousedown 1
sleep 0.2
xdotool mousemove --window "$APP_WINDOW" 400 141
sleep 0.2
xdotool mousemove --window "$APP_WINDOW" 860 141 mouseup 1
sleep 0.3
keys ctrl+c
got=$(timeout 5 xclip -o -selection clipboard)
[ "$got" = "The first document." ] || fail "clipboard holds '$got'"
screenshot "$E2E_TMP/copy.png"
keys Escape
sleep 0.3
kill -0 "$APP_PID" || fail "the first Esc should only clear the selection"
keys Escape
wait_exit 0
echo "copy ok"
