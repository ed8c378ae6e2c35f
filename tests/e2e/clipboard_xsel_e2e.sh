# xsel serves the clipboard as the first client of a fresh X server, with more than 4,000 bytes.
# The atom UTF8_STRING does not exist when it starts, so it refuses that type and both
# text/plain ones, and answers TEXT in pieces (INCR) under the target STRING. A paste brings
# every byte. Skipped where xsel is not installed, or where something made UTF8_STRING before it.
source "$QUILLUM_E2E_LIB"
command -v xsel >/dev/null || { echo "SKIP: xsel is not installed"; exit 77; }
command -v xlsatoms >/dev/null || fail "xlsatoms is missing"
command -v xclip >/dev/null || fail "xclip is missing"
cd "$E2E_TMP"

# atom_exists NAME: whether the X server has the atom NAME (xlsatoms makes none).
atom_exists() {
    local said
    said=$(xlsatoms -name "$1" 2>&1 || true)
    [[ "$said" != *"no atom named"* ]]
}

# serving: whether xsel owns the clipboard and offers TEXT.
serving() {
    local targets
    targets=$(timeout 2 xclip -selection clipboard -o -t TARGETS 2>/dev/null || true)
    grep -qx TEXT <<<"$targets"
}

atom_exists UTF8_STRING && { echo "SKIP: UTF8_STRING exists before xsel starts on this X server"; exit 77; }
{
    printf '<!-- served by xsel -->\n'
    seq -f 'line %g of the text that xsel serves' 1 300
} > served.txt
[ "$(stat -c %s served.txt)" -gt 4000 ] || fail "the served text is too short"
xsel --nodetach --clipboard --input < served.txt &
OWNER_PIDS+=($!)
# No other client may speak to the server before xsel has made its atoms, CLIPBOARD the last:
# xclip would make UTF8_STRING.
for _ in $(seq 50); do atom_exists CLIPBOARD && break; sleep 0.1; done
atom_exists CLIPBOARD || fail "xsel did not start"
for _ in $(seq 50); do serving && break; sleep 0.1; done
serving || fail "xsel did not take the clipboard"
atom_exists UTF8_STRING && { echo "SKIP: UTF8_STRING exists as xsel serves"; exit 77; }

printf 'BASE\n' > doc.md
start_app -e doc.md
wait_title "Velmo - doc.md  [editor]"
keys ctrl+End
keys ctrl+v
wait_title "Velmo - doc.md *  [editor]"
keys ctrl+s
wait_title "Velmo - doc.md  [editor]"
{ printf 'BASE\n'; cat served.txt; } > expected.md
# xsel serves the file's last newline too
cmp -s doc.md expected.md || fail "saved $(stat -c %s doc.md) bytes, expected $(stat -c %s expected.md): '$(tail -c 200 doc.md)'"
keys Escape
keys Escape
wait_exit 0
echo "clipboard xsel ok"
