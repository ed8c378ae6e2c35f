# A paste inserts only what the clipboard's current owner sent in answer to it, or nothing. One
# owner's "OLD" is pasted first; then a second owner takes the clipboard, and a paste right after
# must not bring "OLD" again, whether that owner refuses, ends without answering or answers
# half a second late. And when a paste gave up on an owner that answers too late, that late
# answer is not taken by the next paste, from the owner that took the clipboard meanwhile.
source "$QUILLUM_E2E_LIB"
command -v xclip >/dev/null || fail "xclip is missing"
cd "$E2E_TMP"

# saved TEXT WHAT: after Ctrl+S, doc.md holds exactly TEXT (with \n escapes).
saved() {
    keys ctrl+s
    wait_title "Velmo - doc.md  [editor]"
    [ "$(cat doc.md; printf x)" = "$(printf '%b' "$1")x" ] || fail "$2: saved '$(cat doc.md)'"
    kill -0 "$APP_PID" 2>/dev/null || fail "the program died ($2)"
}

quit() {
    keys Escape
    keys Escape
    wait_exit 0
    kill "${OWNER_PIDS[@]}" 2>/dev/null || true
}

start() {
    printf 'BASE\n' > doc.md
    start_app -e doc.md
    wait_title "Velmo - doc.md  [editor]"
    keys ctrl+End
}

# mode of the second owner | its delay | the saved document | what `xclip -o` gives afterwards
# ("-" when it fails)
cases=(
    "refuse|0.1|BASE\nOLD|-"
    "exit|0.1|BASE\nOLD|-"
    "answer|0.5|BASE\nOLDNEW|NEW"
)
for case in "${cases[@]}"; do
    IFS='|' read -r mode delay expected clip <<<"$case"
    start
    start_owner old.out -d 0 "OLD" 30
    keys ctrl+v
    wait_asked old.out
    start_owner new.out -m "$mode" -d "$delay" "NEW" 30
    keys ctrl+v
    wait_asked new.out
    sleep 1.2
    saved "$expected" "$mode"
    got=$(timeout 5 xclip -selection clipboard -o 2>/dev/null) || got="-"
    [ "$got" = "$clip" ] || fail "$mode: the clipboard gives '$got', expected '$clip'"
    if grep -q "selection cleared" new.out; then fail "$mode: the owner lost the clipboard to a paste"; fi
    quit
done

# A late answer of the owner that a paste gave up on, while the next paste waits for the owner
# that took the clipboard meanwhile.
start
paste_over_late_answer
sleep 0.5
saved "BASE\nNEW" "late answer"
timeout 5 xclip -selection clipboard -o > got.txt &
reader=$!
sleep 0.5
kill -USR1 "$OWNER_PID"
wait "$reader" || fail "late answer: reading the clipboard failed"
[ "$(cat got.txt)" = "NEW" ] || fail "late answer: the clipboard gives '$(cat got.txt)'"
if grep -q "selection cleared" new.out; then fail "late answer: the owner lost the clipboard to a paste"; fi
quit
echo "clipboard stale paste ok"
