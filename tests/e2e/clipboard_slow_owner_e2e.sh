# An owner too slow for a paste (it answers after 1.5 s; the program waits 1 s) keeps its
# clipboard: the paste inserts nothing, the owner is not made to lose the clipboard, and
# `xclip -o` still gives its text. A paste asks such an owner once, not once for each type of
# text in turn, and the next paste asks again.
source "$QUILLUM_E2E_LIB"
command -v xclip >/dev/null || fail "xclip is missing"
cd "$E2E_TMP"

# requests: how many requests for text (not for the list of targets) reached the owner.
requests() { grep "^request " owner.out | grep -vc "^request TARGETS$" || true; }

printf 'BASE\n' > doc.md
start_app -e doc.md
wait_title "Velmo - doc.md  [editor]"
keys ctrl+End
start_owner owner.out -d 1.5 "SLOW" 30
for paste in 1 2; do
    before=$(requests)
    keys ctrl+v
    for _ in $(seq 100); do [ "$(requests)" -gt "$before" ] && break; sleep 0.1; done
    # Had the paste gone on to ask for another type, it would have asked a second later.
    sleep 1.5
    kill -0 "$APP_PID" 2>/dev/null || fail "the program died (paste $paste)"
    [ "$(requests)" = $((before + 1)) ] || fail "paste $paste asked $(($(requests) - before)) times: $(cat owner.out)"
    if grep -q "selection cleared" owner.out; then fail "the paste took the clipboard from its owner"; fi
    [ "$(timeout 5 xclip -selection clipboard -o)" = "SLOW" ] || fail "the owner's text is gone (paste $paste)"
done
keys ctrl+s
wait_title "Velmo - doc.md  [editor]"
[ "$(cat doc.md; printf x)" = "$(printf 'BASE\nx')" ] || fail "saved '$(cat doc.md)'"
keys Escape
keys Escape
wait_exit 0
echo "clipboard slow owner ok"
