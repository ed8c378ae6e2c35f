# Names that the C locale cannot convert for an X11 title (U+200C ZERO WIDTH NON-JOINER in a
# Persian name, U+200D in emoji sequences) beside plain ones, the program started in the C locale
# and in a UTF-8 one (it sets no locale of its own, so it runs in C either way). Each document's
# window title, read back from _NET_WM_NAME byte for byte, names it as its tab does: shown, in
# editor mode, modified in editor mode, and modified.
source "$QUILLUM_E2E_LIB"

cd "$E2E_TMP"
names=(
    "plain.md"
    "کتاب‌ها.md"        # U+200C between two letters
    "👩‍💻 notes.md"     # woman U+200D laptop
    "👨‍👩‍👧.md"         # a family: three people joined by two U+200D
    "café.md"
)
for name in "${names[@]}"; do printf '# %s\n' "$name" > "$name"; done

# The window's _NET_WM_NAME, its type and bytes in hex as xprop prints them whatever its own
# locale; and what a title looks like in that form.
net_wm_name() { xprop -id "$APP_WINDOW" -f _NET_WM_NAME 8x _NET_WM_NAME 2>&1; }
as_net_wm_name() {
    printf '_NET_WM_NAME(UTF8_STRING) = %s' "$(printf '%s' "$1" | od -An -tx1 -v | xargs printf '0x%s, ' | sed 's/, $//')"
}

# wait_net_wm_name TITLE: waits up to 10 s for _NET_WM_NAME to hold exactly the bytes of TITLE.
wait_net_wm_name() {
    local want got=""
    want=$(as_net_wm_name "$1")
    for _ in $(seq 100); do
        got=$(net_wm_name)
        [ "$got" = "$want" ] && return 0
        sleep 0.1
    done
    fail "LC_ALL=$locale: expected the title '$1', $got (that is '$(window_title)')"
}

for locale in C C.UTF-8; do
    APP_ENV=(LC_ALL="$locale")
    start_app "${names[@]}"
    wait_net_wm_name "Velmo - ${names[-1]}"
    for name in "${names[@]}"; do
        keys ctrl+Tab
        wait_net_wm_name "Velmo - $name"
        keys ctrl+e
        wait_net_wm_name "Velmo - $name  [editor]"
        type_text "x"
        wait_net_wm_name "Velmo - $name *  [editor]"
        keys Escape
        wait_net_wm_name "Velmo - $name *"
    done
    keys Escape
    wait_exit 0
done
echo "title names ok"
