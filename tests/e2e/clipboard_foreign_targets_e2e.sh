# Another program takes the clipboard and answers the request for its list of targets wrongly:
# with an atom that does not exist, or typed ATOM but in bytes (format 8). The program asks for
# that list as soon as the owner changes, with only its window open; it must stay alive, and a
# paste still brings the owner's text. The owner never loses the clipboard to a paste.
source "$QUILLUM_E2E_LIB"
command -v xclip >/dev/null || fail "xclip is missing"
cd "$E2E_TMP"

for mode in bad-atom format8; do
    printf 'BASE\n' > doc.md
    start_app -e doc.md
    wait_title "Velmo - doc.md  [editor]"
    keys ctrl+End
    start_owner owner.out -m "$mode" -d 0.1 "FOREIGN" 10
    sleep 1
    kill -0 "$APP_PID" 2>/dev/null || fail "the program died on the targets of a '$mode' owner"
    keys ctrl+v
    keys ctrl+s
    wait_title "Velmo - doc.md  [editor]"
    [ "$(cat doc.md; printf x)" = "$(printf 'BASE\nFOREIGN')x" ] || fail "$mode: saved '$(cat doc.md)'"
    kill -0 "$APP_PID" 2>/dev/null || fail "the program died ($mode)"
    [ "$(timeout 5 xclip -selection clipboard -o)" = "FOREIGN" ] || fail "$mode: the owner's text is gone"
    if grep -q "selection cleared" owner.out; then fail "$mode: the owner lost the clipboard"; fi
    keys Escape
    keys Escape
    wait_exit 0
    kill "$OWNER_PID" 2>/dev/null || true
done
echo "clipboard foreign targets ok"
