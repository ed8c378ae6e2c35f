# Ctrl+O shows the open-file dialog (here a stand-in zenity that answers with a path) and the
# chosen file opens as a new tab; a dialog that fails is logged and opens nothing.
source "$QUILLUM_E2E_LIB"

cp "$QUILLUM_TEST_DATA"/a.md "$QUILLUM_TEST_DATA"/b.md "$E2E_TMP/"
mkdir -p "$E2E_TMP/bin"
cat > "$E2E_TMP/bin/zenity" <<ZEN
#!/bin/sh
echo "\$@" > "$E2E_TMP/zenity-args"
echo "$E2E_TMP/b.md"
ZEN
chmod +x "$E2E_TMP/bin/zenity"
export PATH="$E2E_TMP/bin:$PATH" SDL_FILE_DIALOG_DRIVER=zenity
cd "$E2E_TMP"
start_app a.md
wait_title "Velmo - a.md"
keys ctrl+o
wait_title "Velmo - b.md"
grep -q -- "--file-selection" "$E2E_TMP/zenity-args" || fail "zenity was not asked for a file: $(cat "$E2E_TMP/zenity-args")"
keys ctrl+Tab
wait_title "Velmo - a.md"

printf '#!/bin/sh\nexit 5\n' > "$E2E_TMP/bin/zenity"
keys ctrl+o
for _ in $(seq 50); do grep -q "open-file dialog" "$E2E_TMP/app.log" && break; sleep 0.1; done
grep -q "Failed to show the open-file dialog: Could not run zenity: exit code 5" "$E2E_TMP/app.log" \
    || fail "a failed dialog was not logged"
keys ctrl+Tab
wait_title "Velmo - b.md"   # still two tabs
keys ctrl+Tab
wait_title "Velmo - a.md"
keys Escape
wait_exit 0
echo "open dialog ok"
