# Ctrl+P writes the print page into the preference folder of "scrivo" and opens it in the browser
# (here a stand-in xdg-open that records the URL), in the viewer and right after typing in the editor.
source "$QUILLUM_E2E_LIB"

mkdir -p "$E2E_TMP/bin"
cat > "$E2E_TMP/bin/xdg-open" <<OPEN
#!/bin/sh
printf '%s' "\$1" > "$E2E_TMP/opened-url"
OPEN
chmod +x "$E2E_TMP/bin/xdg-open"
export PATH="$E2E_TMP/bin:$PATH"
cp "$QUILLUM_TEST_DATA"/a.md "$E2E_TMP/"
cd "$E2E_TMP"
start_app a.md
wait_title "Velmo - a.md"
keys ctrl+p
for _ in $(seq 50); do [ -s "$E2E_TMP/opened-url" ] && break; sleep 0.1; done
page="$XDG_DATA_HOME/scrivo/print.html"
[ -s "$page" ] || fail "no print page at $page"
[ "$(cat "$E2E_TMP/opened-url")" = "file://$page" ] || fail "opened '$(cat "$E2E_TMP/opened-url")'"
grep -q '<h1[^>]*>Alpha</h1>' "$page" || fail "the page lacks the heading"
grep -q 'window.print' "$page" || fail "the page does not print itself"
# Every opened file adds one line to the recent-files log.
log="$LOCALAPPDATA/Corvessa/recent/velmo.jsonl"
[ "$(wc -l < "$log")" -eq 1 ] || fail "recent-files log: $(cat "$log")"
grep -q "^{\"app\":\"velmo\",\"path\":\"$E2E_TMP/a.md\",\"title\":\"a.md\",\"opened\":" "$log" || fail "recent-files line: $(cat "$log")"
# Ctrl+P at once after typing, well inside the preview's delay: the page holds what was typed.
keys ctrl+e
wait_title "Velmo - a.md  [editor]"
keys ctrl+End
rm -f "$E2E_TMP/opened-url"
xdotool type --window "$APP_WINDOW" --delay 5 "PRINTME"
xdotool key --window "$APP_WINDOW" --clearmodifiers ctrl+p
for _ in $(seq 50); do [ -s "$E2E_TMP/opened-url" ] && break; sleep 0.1; done
[ -s "$E2E_TMP/opened-url" ] || fail "the second print opened nothing"
grep -q 'PRINTME' "$page" || fail "the page lacks the text typed just before Ctrl+P"
keys Escape
wait_title "Velmo - a.md *"
keys Escape
wait_exit 0
echo "print ok"
