# A save killed while it writes its temporary leaves that temporary behind, and the next save of
# the file by another user who may write it takes the leftover over. While the first save still
# runs, the other user's save is refused at once as under way and changes nothing. Two folders:
# a user's own, whose file root edits; and a group's shared folder, whose file two members edit.
# The programs run as those users; the first save is held in its write by a preloaded library.
source "$QUILLUM_E2E_LIB"

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: running the program as other users needs root"
    exit 77
fi
[ -f "${SLOW_IO:-}" ] || fail "the slow I/O library was not built"
gate="$E2E_TMP/write-gate"
refusals=0

# wait_line FILE TEXT: waits up to 10 s for a line holding TEXT in FILE.
wait_line() {
    for _ in $(seq 100); do grep -qF "$2" "$1" && return 0; sleep 0.1; done
    fail "no '$2' in $1: $(cat "$1")"
}

# refused_save NAME MESSAGE: Ctrl+S in the program fails at once: a "Save failed" box, and the
# log line "Could not write NAME: MESSAGE...". The box is closed again.
refused_save() {
    xdotool windowfocus --sync "$APP_WINDOW"
    xdotool key --window "$APP_WINDOW" --clearmodifiers ctrl+s
    local start
    start=$(date +%s%N)
    wait_save_failed_box "the save"
    local took=$(( ($(date +%s%N) - start) / 1000000 ))
    refusals=$((refusals + 1))
    screenshot "$E2E_TMP/refused-$refusals.png"
    grep -qF "Could not write $1: $2" "$E2E_TMP/app.log" || fail "not the refusal expected ($2)"
    echo "$1: save refused after $took ms: $2"
    close_save_failed_box
}

other_keys() { xdotool key --window "$OTHER_WINDOW" --clearmodifiers "$@"; sleep 0.2; }

# killed_save_then_other NAME KILLED TAKER LEFTOVER: NAME, in the current folder, holds "# Notes".
# A program run as KILLED (as_user's first argument; 0:0 is root) types into it and saves, held in
# the write of its temporary. A program run as TAKER does the same: refused as under way, nothing
# changed. The first is killed; its temporary, still empty, stays with the owner, group and mode
# LEFTOVER ("%u:%g %a"). The second saves again: the file holds its text and keeps its owner,
# group and mode, and no temporary is left. Last, a temporary the second cannot open is refused.
killed_save_then_other() {
    local name=$1 part="$1.scrivo-save.part" leftover=$4 kept
    kept=$(stat -c '%u:%g %a' "$name")
    touch "$gate"
    APP_AS=()
    APP_ENV=()
    if [ "$2" != 0:0 ]; then as_user "$2" SLOW_IO; fi
    # The preloaded library comes before AddressSanitizer's runtime, which by default refuses that.
    APP_ENV+=(LD_PRELOAD="$SLOW_IO" SLOW_WRITE_GATE="$gate" ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0")
    local killed_log="$E2E_TMP/killed-$name.log"
    start_other_app "$killed_log" "$name"
    xdotool windowfocus --sync "$OTHER_WINDOW"
    other_keys ctrl+e
    wait_window_title "$OTHER_WINDOW" "Velmo - $name  [editor]"
    xdotool type --window "$OTHER_WINDOW" --delay 30 "lost "
    wait_window_title "$OTHER_WINDOW" "Velmo - $name *  [editor]"
    other_keys ctrl+s
    wait_line "$killed_log" "slow_io: temporary write begins"

    as_user "$3"
    start_app "$name"
    keys ctrl+e
    wait_title "Velmo - $name  [editor]"
    type_text "kept "
    wait_title "Velmo - $name *  [editor]"
    screenshot "$E2E_TMP/$name-before-save.png"
    refused_save "$name" "another save of this file is under way"
    expect_bytes "$name" $'# Notes\n'
    [ "$(stat -c '%u:%g %a %s' "$part")" = "$leftover 0" ] || fail "the held temporary: $(stat -c '%u:%g %a %s' "$part")"

    kill -KILL "$OTHER_PID"
    { wait "$OTHER_PID" || true; } 2>/dev/null
    [ "$(stat -c '%u:%g %a %s' "$part")" = "$leftover 0" ] || fail "the leftover: $(stat -c '%u:%g %a %s' "$part")"
    xdotool windowfocus --sync "$APP_WINDOW"
    wait_title "Velmo - $name *  [editor]"
    keys ctrl+s
    wait_title "Velmo - $name  [editor]"
    expect_bytes "$name" $'kept # Notes\n'
    [ "$(ls -A)" = "$name" ] || fail "left in the folder: $(ls -A)"
    [ "$(stat -c '%u:%g %a' "$name")" = "$kept" ] || fail "owner and mode now $(stat -c '%u:%g %a' "$name")"

    # A temporary this user cannot open (another program's) is named in the error and left alone.
    install -m 0600 -o 0 -g 0 /dev/null "$part"
    refused_save "$name" "$part was left by another save or program"
    expect_bytes "$name" $'kept # Notes\n'
    [ "$(stat -c '%u:%g %a %s' "$part")" = "0:0 600 0" ] || fail "the foreign temporary: $(stat -c '%u:%g %a %s' "$part")"
    rm "$part"
    quit_from_editor "$name"
}

# Root edits a file in another user's folder, and that user edits it too.
mkdir "$E2E_TMP/own"
printf '# Notes\n' > "$E2E_TMP/own/notes.md"
chown -R 65534:65534 "$E2E_TMP/own"
chmod 0755 "$E2E_TMP/own"
chmod 0644 "$E2E_TMP/own/notes.md"
cd "$E2E_TMP/own"
killed_save_then_other notes.md 0:0 65534:65534 "65534:65534 644"

# A folder shared by a group, whose new files take its group; two of its members edit one file.
mkdir "$E2E_TMP/shared"
printf '# Notes\n' > "$E2E_TMP/shared/f.md"
chown 0:1234 "$E2E_TMP/shared"
chmod 2775 "$E2E_TMP/shared"
chown 65534:1234 "$E2E_TMP/shared/f.md"
chmod 0664 "$E2E_TMP/shared/f.md"
cd "$E2E_TMP/shared"
killed_save_then_other f.md 1:1:1234 65534:65534:1234 "1:1234 664"
echo "save takeover ok"
