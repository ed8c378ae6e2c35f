# A paste that gave up on an owner never takes that owner's late answer, whatever time the answer
# carries. The first owner serves "OLD" and answers only when told to, so the first paste gives
# up after 1 s; a second owner then takes the clipboard with "NEW", and while the next paste
# waits for its answer, the first owner answers the first paste, late. Many owners send
# CurrentTime instead of the request's time, and some a time of their own; the paste must bring
# "NEW" and never "OLD". Each way is tried in turn in one session, CurrentTime several times.
source "$QUILLUM_E2E_LIB"
cd "$E2E_TMP"

printf 'BASE\n' > doc.md
expected='BASE\n'
start_app -e doc.md
wait_title "Velmo - doc.md  [editor]"
keys ctrl+End
round=0
for time in current current current own; do
    round=$((round + 1))
    paste_over_late_answer -t "$time"
    wait_title "Velmo - doc.md *  [editor]"
    keys ctrl+s
    wait_title "Velmo - doc.md  [editor]"
    expected="${expected}NEW"
    [ "$(cat doc.md; printf x)" = "$(printf '%b' "$expected")x" ] \
        || fail "round $round (answer time '$time'): saved '$(cat doc.md)'"
    kill -0 "$APP_PID" 2>/dev/null || fail "the program died (round $round)"
    kill "$LATE_OWNER_PID" "$OWNER_PID" 2>/dev/null || true
done
keys Escape
keys Escape
wait_exit 0
echo "clipboard late answer ok"
