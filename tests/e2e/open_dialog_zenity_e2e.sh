# Ctrl+O where no desktop portal runs (the test has no session bus): the real zenity, as the
# setup installs it, is the file chooser; a path typed into it opens as a tab; a cancelled
# chooser opens nothing and logs nothing.
source "$QUILLUM_E2E_LIB"
command -v zenity >/dev/null || fail "zenity is missing: the setup installs it"

cp "$QUILLUM_TEST_DATA"/a.md "$QUILLUM_TEST_DATA"/b.md "$E2E_TMP/"
unset SDL_FILE_DIALOG_DRIVER

# open_chooser: Ctrl+O, then waits for zenity's window and gives it the keyboard.
open_chooser() {
    keys ctrl+o
    CHOOSER=$(timeout 20 xdotool search --sync --onlyvisible --class zenity | head -n1) \
        || fail "Ctrl+O showed no file chooser"
    xdotool windowfocus --sync "$CHOOSER"
    sleep 0.5
}

# wait_chooser_closed: waits up to 10 s for zenity's window to go away.
wait_chooser_closed() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --class zenity >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the file chooser did not close"
}

cd "$E2E_TMP"
start_app a.md
wait_title "Velmo - a.md"

open_chooser
xdotool key ctrl+l
sleep 0.3
xdotool type --delay 20 "$E2E_TMP/b.md"
sleep 0.3
xdotool key Return
wait_chooser_closed
wait_title "Velmo - b.md"

xdotool windowfocus --sync "$APP_WINDOW"
keys ctrl+Tab
wait_title "Velmo - a.md"

open_chooser
xdotool key Escape
wait_chooser_closed
sleep 0.5
wait_title "Velmo - a.md"
xdotool windowfocus --sync "$APP_WINDOW"
keys ctrl+Tab
wait_title "Velmo - b.md"   # still two tabs: the cancel added none
grep -q "open-file dialog" "$E2E_TMP/app.log" && fail "a cancelled chooser logged: $(cat "$E2E_TMP/app.log")"

keys Escape
wait_exit 0
echo "zenity chooser ok"
