# A paste takes the owner's answer to it however the owner fills in the answer: with CurrentTime
# or a time of its own in place of the request's, naming another target than the one asked for,
# writing its text under another type, or sending it in pieces (INCR) typed otherwise. The last
# case answers as xsel does when the target UTF8_STRING did not exist as it started: it refuses
# the first types of text, and answers TEXT in pieces under STRING. Every owner's text is pasted
# whole, one after the other in one session.
source "$QUILLUM_E2E_LIB"
cd "$E2E_TMP"

long=$(seq -f 'line %g of a long answer sent in pieces' 1 250)

# the owner's options | its text ("LONG" for the text above, of some 10,000 bytes)
cases=(
    "-t current|CURRENT TIME"
    "-t own|OWN TIME"
    "-n STRING|OTHER TARGET"
    "-o UTF8_STRING -y STRING|OTHER TYPE"
    "-o UTF8_STRING -y STRING -i 1000|LONG"
    "-o TEXT,STRING -n STRING -y STRING -i 4000|LONG"
)
printf 'BASE\n' > doc.md
expected=$'BASE\n'
start_app -e doc.md
wait_title "Velmo - doc.md  [editor]"
keys ctrl+End
for case in "${cases[@]}"; do
    IFS='|' read -r options text <<<"$case"
    [ "$text" = LONG ] && text=$long
    # shellcheck disable=SC2086 # the options are words
    start_owner owner.out -d 0 $options "$text" 30
    keys ctrl+v
    wait_title "Velmo - doc.md *  [editor]"
    keys ctrl+s
    wait_title "Velmo - doc.md  [editor]"
    expected+=$text
    [ "$(cat doc.md; printf x)" = "${expected}x" ] || fail "owner '$options': saved $(wc -c < doc.md) bytes: '$(tail -c 200 doc.md)'"
    if grep -q "selection cleared" owner.out; then fail "owner '$options' lost the clipboard to a paste"; fi
    kill "$OWNER_PID" 2>/dev/null || true
done
keys Escape
keys Escape
wait_exit 0
echo "clipboard answer forms ok"
