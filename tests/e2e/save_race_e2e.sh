# Two programs save one file a second apart while the first save's sync is slow (it lasts until
# the test opens a gate). The second save finds the first one's temporary still being written: it
# fails at once and says why, leaving the file and that temporary alone. The first then puts its
# whole text in place and reports success. No temporary is left, and once the first save is done
# the second program saves normally.
source "$QUILLUM_E2E_LIB"

[ -f "${SLOW_IO:-}" ] || fail "the slow I/O library was not built"
work="$E2E_TMP/work"
mkdir -p "$work"
printf '# Shared notes\n' > "$work/f.md"
cd "$work"
gate="$E2E_TMP/sync-gate"
touch "$gate"
# The preloaded library comes before AddressSanitizer's runtime, which by default refuses that.
APP_ENV=(LD_PRELOAD="$SLOW_IO" SLOW_FSYNC_GATE="$gate" ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0")

start_app f.md
keys ctrl+e
wait_title "Velmo - f.md  [editor]"
type_text "first "
wait_title "Velmo - f.md *  [editor]"

start_other_app "$E2E_TMP/other.log" f.md
other_keys() { xdotool key --window "$OTHER_WINDOW" --clearmodifiers "$@"; sleep 0.2; }
xdotool windowfocus --sync "$OTHER_WINDOW"
other_keys ctrl+e
wait_window_title "$OTHER_WINDOW" "Velmo - f.md  [editor]"
xdotool type --window "$OTHER_WINDOW" --delay 30 "second "
wait_window_title "$OTHER_WINDOW" "Velmo - f.md *  [editor]"

xdotool windowfocus --sync "$APP_WINDOW"
xdotool key --window "$APP_WINDOW" --clearmodifiers ctrl+s
sleep 1
grep -q "slow_io: sync begins" "$E2E_TMP/app.log" || fail "the first save is not syncing"
xdotool windowfocus --sync "$OTHER_WINDOW"
xdotool key --window "$OTHER_WINDOW" --clearmodifiers ctrl+s
start=$(date +%s%N)
wait_save_failed_box "the second save"
echo "second save refused after $(( ($(date +%s%N) - start) / 1000000 )) ms"
grep -qF "Could not write f.md: another save of this file is under way" "$E2E_TMP/other.log" \
    || fail "no log line for the refused save: $(cat "$E2E_TMP/other.log")"
[ "$(cat f.md)" = "# Shared notes" ] || fail "f.md changed before the first save's rename"
[ "$(cat f.md.scrivo-save.part)" = "first # Shared notes" ] || fail "the first save's temporary changed"
screenshot "$E2E_TMP/save-refused.png"

# The first save finishes and says so; the second program's edits are still unsaved.
wait_title "Velmo - f.md *  [editor]" 1
rm "$gate"
wait_title "Velmo - f.md  [editor]" 10
[ "$(cat f.md; printf x)" = "$(printf 'first # Shared notes\nx')" ] || fail "f.md: $(od -c f.md | head)"
[ "$(ls -A)" = "f.md" ] || fail "left in the folder: $(ls -A)"
close_save_failed_box
wait_window_title "$OTHER_WINDOW" "Velmo - f.md *  [editor]"

# Nothing is under way now: the second program's save goes through.
xdotool windowfocus --sync "$OTHER_WINDOW"
other_keys ctrl+s
wait_window_title "$OTHER_WINDOW" "Velmo - f.md  [editor]" 10
[ "$(cat f.md; printf x)" = "$(printf 'second # Shared notes\nx')" ] || fail "f.md: $(od -c f.md | head)"
[ "$(ls -A)" = "f.md" ] || fail "left in the folder: $(ls -A)"
[ -z "$(save_failed_box)" ] || fail "the second save failed"

# The first program's temporary is removed while its save syncs, and another file takes its name
# (another save's, say): the save fails without renaming or removing that file.
xdotool windowfocus --sync "$APP_WINDOW"
type_text "third "
wait_title "Velmo - f.md *  [editor]"
touch "$gate"
keys ctrl+s
for _ in $(seq 50); do [ "$(grep -c "slow_io: sync begins" "$E2E_TMP/app.log")" -ge 2 ] && break; sleep 0.1; done
[ "$(grep -c "slow_io: sync begins" "$E2E_TMP/app.log")" -ge 2 ] || fail "the third save is not syncing"
rm f.md.scrivo-save.part
printf 'another save' > f.md.scrivo-save.part
rm "$gate"
wait_save_failed_box "the save whose temporary was replaced" 10
grep -qF "Could not write f.md: f.md.scrivo-save.part was removed or replaced during the save" "$E2E_TMP/app.log" \
    || fail "no log line for the replaced temporary: $(cat "$E2E_TMP/app.log")"
[ "$(cat f.md; printf x)" = "$(printf 'second # Shared notes\nx')" ] || fail "f.md: $(od -c f.md | head)"
[ "$(cat f.md.scrivo-save.part)" = "another save" ] || fail "the other file at the temporary's name changed"
close_save_failed_box
rm f.md.scrivo-save.part
wait_title "Velmo - f.md *  [editor]"
keys ctrl+s
wait_title "Velmo - f.md  [editor]"
[ "$(ls -A)" = "f.md" ] || fail "left in the folder: $(ls -A)"

other_keys Escape
wait_window_title "$OTHER_WINDOW" "Velmo - f.md"
other_keys Escape
xdotool windowfocus --sync "$APP_WINDOW"
quit_from_editor f.md
echo "save race ok"
