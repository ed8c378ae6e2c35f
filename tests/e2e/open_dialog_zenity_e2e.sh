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

check_file_chooser zenity

keys Escape
wait_exit 0
echo "zenity chooser ok"
