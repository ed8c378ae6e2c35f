# Files with old Mac line ends (a lone CR) and with mixed line ends keep every line break in the
# editor: each CR, LF or CR LF is one line end, a pasted lone CR is one too, and the save writes LF.
source "$QUILLUM_E2E_LIB"
command -v xclip >/dev/null || fail "xclip is missing"

cd "$E2E_TMP"

# saved_as FILE EXPECTED: within 5 s the file holds exactly the bytes of EXPECTED (a printf
# format).
saved_as() {
    local expected actual
    expected=$(printf "$2"; printf x)
    for _ in $(seq 50); do
        actual=$(cat "$1"; printf x)
        [ "$actual" = "$expected" ] && return 0
        sleep 0.1
    done
    fail "$1 was saved as: $(od -c "$1" | head)"
}

# An old Mac file, with text pasted at its end that holds a lone CR.
printf '# Old Mac\rline one\rline two\r' > mac.md
start_app -e mac.md
wait_title "Velmo - mac.md  [editor]"
printf 'p\rq' | xclip -selection clipboard -quiet >/dev/null 2>&1 &
clip=$!
for _ in $(seq 50); do
    [ "$(timeout 2 xclip -selection clipboard -o 2>/dev/null | od -An -c | tr -d ' ')" = 'p\rq' ] && break
    sleep 0.1
done
keys ctrl+End
keys ctrl+v
wait_title "Velmo - mac.md *  [editor]"
keys ctrl+s
wait_title "Velmo - mac.md  [editor]"
kill "$clip" 2>/dev/null || true
wait "$clip" 2>/dev/null || true
saved_as mac.md '# Old Mac\nline one\nline two\np\nq'
screenshot "$E2E_TMP/mac.png"
keys Escape
wait_title "Velmo - mac.md"
keys Escape
wait_exit 0

# A file mixing all three line ends, saved without an edit.
printf 'a\r\nb\nc\rd\n' > mixed.md
start_app -e mixed.md
wait_title "Velmo - mixed.md  [editor]"
keys ctrl+s
saved_as mixed.md 'a\nb\nc\nd\n'
keys Escape
wait_title "Velmo - mixed.md"
keys Escape
wait_exit 0
echo "line ends ok"
