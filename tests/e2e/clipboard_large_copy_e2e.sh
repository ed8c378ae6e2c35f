# A copy too large for one X request (the server's maximum request size, less the request's
# header) cannot be handed to another program in one piece: the request is refused, so the other
# program reports a failure instead of pasting nothing. A copy of exactly the largest size that
# fits is read in full. The documents are made here, at the size this server allows; their text
# is one HTML comment, which keeps the preview of some 16 MB quick to lay out.
source "$QUILLUM_E2E_LIB"
command -v xclip >/dev/null || fail "xclip is missing"
command -v xdpyinfo >/dev/null || fail "xdpyinfo is missing"
cd "$E2E_TMP"

max=$(xdpyinfo | sed -n 's/^ *maximum request size: *\([0-9]*\) bytes.*/\1/p')
[ -n "$max" ] || fail "xdpyinfo gives no maximum request size"
# A ChangeProperty request has a 24-byte header, and a big request 4 more bytes of length.
fits=$((max - 28))

# copy SIZE: copies a document of SIZE bytes whole and reads the clipboard into got.txt; the
# status is xclip's.
copy() {
    {
        printf '<!--\n'
        yes 'A line of the large document, long enough to fill it quickly.' | head -c $(($1 - 10)) || true
        printf '\n-->\n'
    } > big.md
    [ "$(stat -c %s big.md)" = "$1" ] || fail "made a document of $(stat -c %s big.md) bytes, not $1"
    cp big.md original.md
    start_app -e big.md
    wait_title "Velmo - big.md  [editor]" 60
    keys ctrl+a ctrl+c
    for _ in $(seq 600); do
        timeout 5 xclip -selection clipboard -o -t TARGETS >/dev/null 2>&1 && break
        sleep 0.1
    done
    local status=0
    timeout 60 xclip -selection clipboard -o > got.txt 2>xclip.err || status=$?
    kill -0 "$APP_PID" 2>/dev/null || fail "the program died ($1 bytes)"
    keys ctrl+s
    wait_title "Velmo - big.md  [editor]" 60
    cmp -s big.md original.md || fail "the saved document changed ($1 bytes)"
    keys Escape
    wait_title "Velmo - big.md" 60
    keys Escape
    wait_exit 0 60
    return "$status"
}

if copy $((fits + 1)); then fail "a copy of $((fits + 1)) bytes was read as $(stat -c %s got.txt) bytes"; fi
if [ -s got.txt ]; then fail "a refused copy still gave $(stat -c %s got.txt) bytes"; fi
copy "$fits" || fail "a copy of $fits bytes could not be read: $(cat xclip.err)"
cmp -s got.txt original.md || fail "a copy of $fits bytes was read as $(stat -c %s got.txt) bytes"
echo "clipboard large copy ok"
