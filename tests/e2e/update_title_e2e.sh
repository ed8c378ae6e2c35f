# A newer release recorded by a background check shows in the window title, and start-up stamps
# "last-check".
source "$QUILLUM_E2E_LIB"

mkdir -p "$XDG_CACHE_HOME/quillum"
printf '9.1.0\n' > "$XDG_CACHE_HOME/quillum/update-available"
cp "$QUILLUM_TEST_DATA"/a.md "$E2E_TMP/"
cd "$E2E_TMP"
start_app a.md
wait_title "Velmo - a.md  (update 9.1.0 available, run: quillum --update)"
[ -s "$XDG_CACHE_HOME/quillum/last-check" ] || fail "last-check was not stamped"
keys Escape
wait_exit 0
echo "update title ok"
