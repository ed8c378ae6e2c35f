# The clipboard's previous owner answers late: its answer arrives after the program has copied
# and owns the clipboard. That late answer must neither crash the program nor take away what it
# copied: reading the clipboard gives exactly the copied text, and pasting it back over the same
# selection leaves the document as it was. Each way is tried several times.
source "$QUILLUM_E2E_LIB"
command -v xclip >/dev/null || fail "xclip is missing"
[ -x "${SLOW_CLIPBOARD_OWNER:-}" ] || fail "the slow clipboard owner was not built"

printf '# Clip\n\nhello clipboard\n' > "$E2E_TMP/doc.md"
cp "$E2E_TMP/doc.md" "$E2E_TMP/original.md"
cd "$E2E_TMP"

# race read|paste: a slow owner takes the clipboard, the program copies its whole text 0.3 s
# later, and 2 s later (after the late answer) the clipboard is read or pasted.
race() {
    start_app -e doc.md
    wait_title "Velmo - doc.md  [editor]"
    "$SLOW_CLIPBOARD_OWNER" "not copied" 4 > owner.out &
    local owner=$!
    for _ in $(seq 50); do grep -q "owner ready" owner.out && break; sleep 0.1; done
    grep -q "owner ready" owner.out || fail "the slow owner did not take the clipboard"
    sleep 0.3
    keys ctrl+a ctrl+c
    sleep 2
    if [ "$1" = read ]; then
        timeout 5 xclip -selection clipboard -o > got.txt || fail "reading the clipboard failed"
        cmp -s got.txt original.md || fail "clipboard holds '$(cat got.txt)'"
    else
        keys ctrl+v
        keys ctrl+s
        wait_title "Velmo - doc.md  [editor]"
        cmp -s doc.md original.md || fail "the document became '$(cat doc.md)'"
    fi
    kill -0 "$APP_PID" 2>/dev/null || fail "the program died ($1)"
    keys Escape
    keys Escape
    wait_exit 0
    wait "$owner" || true
}

for round in 1 2 3; do
    race read
    race paste
done
echo "clipboard race ok"
