# A program that asks for the clipboard and goes away before the answer (here while the program
# is stopped for a moment) must not end the program: the answer to the vanished window fails
# quietly, and the clipboard still gives the copied text afterwards.
source "$QUILLUM_E2E_LIB"
command -v xclip >/dev/null || fail "xclip is missing"

printf '# Clip\n\nhello clipboard\n' > "$E2E_TMP/doc.md"
cp "$E2E_TMP/doc.md" "$E2E_TMP/original.md"
cd "$E2E_TMP"
start_app -e doc.md
wait_title "Velmo - doc.md  [editor]"
keys ctrl+a ctrl+c
timeout 5 xclip -selection clipboard -o > got.txt || fail "reading the clipboard failed"
cmp -s got.txt original.md || fail "clipboard holds '$(cat got.txt)'"

for round in 1 2 3; do
    kill -STOP "$APP_PID"
    # The request waits in the queue; xclip gives up and its window is destroyed.
    timeout 1 xclip -selection clipboard -o >/dev/null 2>&1 || true
    kill -CONT "$APP_PID"
    sleep 0.5
    kill -0 "$APP_PID" 2>/dev/null || fail "the program died answering a vanished requestor (round $round)"
done

timeout 5 xclip -selection clipboard -o > got.txt || fail "reading the clipboard failed"
cmp -s got.txt original.md || fail "clipboard holds '$(cat got.txt)' afterwards"
cmp -s doc.md original.md || fail "the document changed"
wait_title "Velmo - doc.md  [editor]"
keys Escape
keys Escape
wait_exit 0
echo "clipboard gone requestor ok"
