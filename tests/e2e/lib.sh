# Helpers for end-to-end scripts: start the real program under the current X display, find its
# window, drive it with xdotool and check what it did. Sourced by each *_e2e.sh script.
set -euo pipefail

E2E_TMP=$(mktemp -d)
export HOME="$E2E_TMP/home" XDG_CACHE_HOME="$E2E_TMP/home/.cache" XDG_DATA_HOME="$E2E_TMP/home/.local/share"
export XDG_CONFIG_HOME="$E2E_TMP/home/.config" LOCALAPPDATA="$E2E_TMP/localappdata"
mkdir -p "$HOME" "$LOCALAPPDATA"
unset SDL_VIDEO_DRIVER SDL_RENDER_DRIVER
export SDL_VIDEO_DRIVER=x11
# SDL's own software renderer: Mesa's llvmpipe compiles shaders at run time and registers their
# unwind tables while holding libgcc's unwinder lock; ASan's slow unwinding of that allocation
# takes the same lock and the program hangs on its first drawn rectangle.
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
# Full stacks on allocation, so leaks inside the GL libraries are matched by the suppressions.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
# SDL speaks D-Bus (the desktop's file chooser is a portal on the session bus). Left alone it
# would reach the caller's desktop session, or autolaunch a bus of its own. A test sees no session
# bus unless it runs one itself inside dbus-run-session and says so (QUILLUM_E2E_SESSION_BUS=1).
if [ "${QUILLUM_E2E_SESSION_BUS:-0}" != 1 ]; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-session-bus"
fi
APP_PID=""
APP_WINDOW=""
# Settings (VAR=VALUE ...) for the program alone, not for the tools that drive and check it.
APP_ENV=()
# A command the program is started through, which execs it (setpriv, to run it as another user).
APP_AS=()
OWNER_PIDS=()
OTHER_PIDS=()

e2e_cleanup() {
    if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then kill "$APP_PID" 2>/dev/null || true; fi
    local owner
    for owner in "${OWNER_PIDS[@]}" "${OTHER_PIDS[@]}"; do kill "$owner" 2>/dev/null || true; done
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() { echo "FAIL: $*" >&2; [ -f "$E2E_TMP/app.log" ] && sed 's/^/  app: /' "$E2E_TMP/app.log" >&2; exit 1; }

# launch LOG ARGS...: starts the program in the background, its output going to LOG, and waits
# for the window of its own pid; sets LAUNCHED_PID and LAUNCHED_WINDOW.
launch() {
    local log=$1; shift
    env "${APP_ENV[@]}" "${APP_AS[@]}" "$QUILLUM" "$@" >"$log" 2>&1 &
    LAUNCHED_PID=$!
    LAUNCHED_WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --all --pid "$LAUNCHED_PID" --class quillum \
        | head -n1) || fail "no window appeared"
}

# as_user UID:GID[:GROUP] [VAR...]: the programs started next run as the user UID with the group
# GID and the supplementary group GROUP (none without it), each user with a home, XDG folders and
# a copy of the display's cookie of its own: sets APP_AS and APP_ENV. What that user cannot read
# where it lies (a clone or dependencies under root's home) is copied where it can: the program
# with its assets, the leak suppressions, the libraries the program links, and the file named by
# each variable VAR, which then names the copy. Needs root.
as_user() {
    local uid gid group
    IFS=: read -r uid gid group <<<"$1"
    shift
    APP_AS=(setpriv --reuid="$uid" --regid="$gid")
    if [ -n "$group" ]; then APP_AS+=(--groups="$group"); else APP_AS+=(--clear-groups); fi
    chmod 711 "$E2E_TMP"
    local copies="$E2E_TMP/copies" home="$E2E_TMP/user-$uid" lib var option options=()
    mkdir -p "$copies/program" "$copies/lib" "$home"
    if ! "${APP_AS[@]}" test -r "$QUILLUM" -a -r "$(dirname "$QUILLUM")/assets/fonts"; then
        cp -r "$QUILLUM" "$(dirname "$QUILLUM")/assets" "$copies/program/"
        QUILLUM="$copies/program/$(basename "$QUILLUM")"
    fi
    IFS=: read -ra options <<<"${LSAN_OPTIONS:-}"
    LSAN_OPTIONS=""
    for option in "${options[@]}"; do
        if [ "${option%%=*}" = suppressions ] && ! "${APP_AS[@]}" test -r "${option#*=}"; then
            cp "${option#*=}" "$copies/"
            option="suppressions=$copies/$(basename "${option#*=}")"
        fi
        LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}$option"
    done
    export LSAN_OPTIONS
    for var in "$@"; do
        if ! "${APP_AS[@]}" test -r "${!var}"; then
            cp "${!var}" "$copies/"
            printf -v "$var" '%s' "$copies/$(basename "${!var}")"
        fi
    done
    while read -r lib; do
        "${APP_AS[@]}" test -r "$lib" || cp -L "$lib" "$copies/lib/"
    done < <(ldd "$QUILLUM" | sed -n 's/.*=> \(\/[^ ]*\) .*/\1/p')
    chmod -R a+rX "$copies"
    if [ -n "${XAUTHORITY:-}" ]; then cp "$XAUTHORITY" "$home/xauth"; fi
    chown -R "$uid:$gid" "$home"
    APP_ENV=(LD_LIBRARY_PATH="$copies/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" HOME="$home"
        XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
        LOCALAPPDATA="$home/localappdata" XAUTHORITY="$home/xauth")
}

# start_app ARGS...: starts the program and waits for its window.
start_app() {
    launch "$E2E_TMP/app.log" "$@"
    APP_PID=$LAUNCHED_PID
    APP_WINDOW=$LAUNCHED_WINDOW
    xdotool windowactivate --sync "$APP_WINDOW" 2>/dev/null || xdotool windowfocus --sync "$APP_WINDOW" || true
    sleep 0.3
}

# start_other_app LOG ARGS...: starts a second program beside the first, its output going to LOG.
# Its pid is OTHER_PID and its window OTHER_WINDOW.
start_other_app() {
    launch "$@"
    OTHER_PID=$LAUNCHED_PID
    OTHER_PIDS+=("$OTHER_PID")
    OTHER_WINDOW=$LAUNCHED_WINDOW
    sleep 0.3
}

window_title() { xdotool getwindowname "$APP_WINDOW"; }

# SDL's X11 message box: a window of its own titled "Save failed" (xdotool's search does not match
# its UTF-8 name, xwininfo does).
save_failed_box() { xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Save failed":.*/\1/p' | head -n1; }

# wait_save_failed_box WHAT [SECONDS]: waits up to SECONDS (5) for a "Save failed" box and sets
# BOX to it; fails, naming WHAT should have shown it, when none appears.
wait_save_failed_box() {
    BOX=""
    for _ in $(seq $((${2:-5} * 10))); do BOX=$(save_failed_box); [ -n "$BOX" ] && return 0; sleep 0.1; done
    fail "$1 showed no Save failed box"
}

# close_save_failed_box: Return in the box BOX, which must then close.
close_save_failed_box() {
    xdotool key --window "$BOX" Return
    for _ in $(seq 50); do [ -z "$(save_failed_box)" ] && return 0; sleep 0.1; done
    fail "the message box did not close"
}

# wait_window_title WINDOW TEXT [SECONDS]: waits up to SECONDS (10) for the title of WINDOW to
# become TEXT.
wait_window_title() {
    local window=$1 want=$2 got=""
    for _ in $(seq $((${3:-10} * 10))); do
        got=$(xdotool getwindowname "$window" 2>/dev/null || true)
        [ "$got" = "$want" ] && return 0
        sleep 0.1
    done
    fail "title is '$got', expected '$want'"
}

# wait_title TEXT [SECONDS]: the same for the program's window.
wait_title() { wait_window_title "$APP_WINDOW" "$@"; }

keys() { xdotool key --window "$APP_WINDOW" --clearmodifiers "$@"; sleep 0.2; }
type_text() { xdotool type --window "$APP_WINDOW" --delay 30 "$1"; sleep 0.2; }
click_at() { xdotool mousemove --window "$APP_WINDOW" "$1" "$2" click "${3:-1}"; sleep 0.2; }
screenshot() { import -window root "$1"; }

# expect_bytes FILE EXPECTED: the file holds exactly EXPECTED, line ends at its end included.
expect_bytes() {
    local actual
    actual=$(cat "$1"; printf x)
    [ "${actual%x}" = "$2" ] || fail "saved bytes differ: $(od -An -tx1 "$1" | head)"
}

# quit_from_editor NAME: Esc leaves editor mode on the document NAME, a second Esc ends the
# program, which must exit with 0.
quit_from_editor() {
    keys Escape
    wait_title "Velmo - $1"
    keys Escape
    wait_exit 0
}

# wait_exit CODE [SECONDS]: waits up to SECONDS (10) for the program to end and checks its exit
# code.
wait_exit() {
    local want=$1
    for _ in $(seq $((${2:-10} * 10))); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "program did not exit"
    local code=0
    wait "$APP_PID" || code=$?
    APP_PID=""
    [ "$code" -eq "$want" ] || fail "exit code $code, expected $want"
}

# start_owner REPORT ARGS...: starts the test's own clipboard owner (slow_clipboard_owner) with
# ARGS, its report going to the file REPORT, and waits until it owns the clipboard. Its pid is
# OWNER_PID.
start_owner() {
    local report=$1; shift
    [ -x "${SLOW_CLIPBOARD_OWNER:-}" ] || fail "the slow clipboard owner was not built"
    "$SLOW_CLIPBOARD_OWNER" "$@" > "$report" &
    OWNER_PID=$!
    OWNER_PIDS+=("$OWNER_PID")
    for _ in $(seq 50); do grep -q "owner ready" "$report" && return 0; sleep 0.1; done
    fail "the clipboard owner did not take the clipboard"
}

# wait_asked REPORT: waits up to 5 s until the owner whose report is REPORT was asked for text.
wait_asked() {
    for _ in $(seq 50); do grep -q "request UTF8_STRING" "$1" && return 0; sleep 0.1; done
    fail "the paste did not ask the owner of $1"
}

# paste_over_late_answer [OPTION...]: a first owner serves "OLD" (with the options given) and
# answers only when told to, so a paste gives up on it after 1 s. A second owner then takes the
# clipboard with "NEW", and while the next paste waits for its answer, the first owner answers
# the first paste, late; then the second answers. Reports go to old.out and new.out; the
# second owner's pid is left in OWNER_PID and the first's in LATE_OWNER_PID.
paste_over_late_answer() {
    start_owner old.out -s "$@" "OLD" 30
    LATE_OWNER_PID=$OWNER_PID
    keys ctrl+v
    wait_asked old.out
    sleep 1.2
    start_owner new.out -s "NEW" 30
    keys ctrl+v
    wait_asked new.out
    kill -USR1 "$LATE_OWNER_PID"
    sleep 0.3
    kill -USR1 "$OWNER_PID"
}

# wait_chooser_closed CLASS: waits up to 10 s until no window of the file chooser's CLASS shows.
wait_chooser_closed() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --class "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the file chooser did not close"
}

# check_file_chooser CLASS: with a.md and b.md in the test's folder, and the caller's
# open_chooser (Ctrl+O, then focus on the chooser), the file chooser of window class CLASS opens
# a path typed into it (Ctrl+L) as a tab, and a cancelled chooser opens nothing and logs nothing.
check_file_chooser() {
    local class=$1
    cd "$E2E_TMP"
    start_app a.md
    wait_title "Velmo - a.md"

    open_chooser
    xdotool key ctrl+l
    sleep 0.3
    xdotool type --delay 20 "$E2E_TMP/b.md"
    sleep 0.3
    xdotool key Return
    wait_chooser_closed "$class"
    wait_title "Velmo - b.md"

    xdotool windowfocus --sync "$APP_WINDOW"
    keys ctrl+Tab
    wait_title "Velmo - a.md"

    open_chooser
    xdotool key Escape
    wait_chooser_closed "$class"
    sleep 0.5
    wait_title "Velmo - a.md"
    xdotool windowfocus --sync "$APP_WINDOW"
    keys ctrl+Tab
    wait_title "Velmo - b.md"   # still two tabs: the cancel added none
    grep -q "open-file dialog" "$E2E_TMP/app.log" && fail "a cancelled chooser logged: $(cat "$E2E_TMP/app.log")"
    return 0
}
