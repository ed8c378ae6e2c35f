# Keys that reach a busy program together with the editor-mode shortcut must still type their
# letters. The program is stopped while the keys are sent and then resumed, so that it takes the
# shortcut and the typing in one go, as it does after a slow frame.
source "$QUILLUM_E2E_LIB"

printf 'first' > "$E2E_TMP/notes.md"
cd "$E2E_TMP"
start_app -e notes.md
wait_title "Velmo - notes.md  [editor]"
keys ctrl+End

# busy_keys KEYS... -- TEXT: sends the keys, then types the text, while the program is stopped.
busy_keys() {
    local keys=()
    while [ "$1" != "--" ]; do keys+=("$1"); shift; done
    kill -STOP "$APP_PID"
    xdotool key --window "$APP_WINDOW" "${keys[@]}"
    xdotool type --window "$APP_WINDOW" "$2"
    kill -CONT "$APP_PID"
}

# Each round leaves editor mode, then enters it again and types behind the shortcut; the last
# round also leaves and types, which the viewer ignores.
keys F3
wait_title "Velmo - notes.md"
busy_keys F2 Return -- "w1"
wait_title "Velmo - notes.md *  [editor]"
busy_keys F3 -- "x"
wait_title "Velmo - notes.md *"
busy_keys ctrl+e Return -- "w2"
wait_title "Velmo - notes.md *  [editor]"
keys ctrl+s
wait_title "Velmo - notes.md  [editor]"
expect_bytes "$E2E_TMP/notes.md" "$(printf 'first\nw1\nw2')"
quit_from_editor notes.md
echo "busy typing ok"
