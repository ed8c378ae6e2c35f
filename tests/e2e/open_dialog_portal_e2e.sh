# Ctrl+O where the desktop's file chooser portal runs (xdg-desktop-portal and its GTK backend, on
# a session bus of the test's own): the portal's chooser is shown, never zenity; a path typed into
# it opens as a tab; a cancelled chooser opens nothing and logs nothing.
if [ "${QUILLUM_E2E_SESSION_BUS:-0}" != 1 ]; then
    command -v dbus-run-session >/dev/null \
        || { echo "FAIL: dbus-run-session is missing: the setup installs dbus-daemon" >&2; exit 1; }
    QUILLUM_E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0"
fi
source "$QUILLUM_E2E_LIB"
for exe in xdg-desktop-portal xdg-desktop-portal-gtk; do
    [ -x "/usr/libexec/$exe" ] || fail "$exe is missing: the setup installs it"
done

# bus_call METHOD ARGS...: asks the bus itself and prints the answer.
bus_call() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        "org.freedesktop.DBus.$1" "${@:2}"
}

# stop_services: ends the services the bus started for this test (the portal, its backend and
# their helpers) and waits up to 10 s for them and for any mount they made in the test's folder.
stop_services() {
    local pids=() name pid
    for name in $(bus_call ListNames 2>/dev/null | sed -n 's/^ *string "\([^:"][^"]*\)"$/\1/p'); do
        [ "$name" = org.freedesktop.DBus ] && continue
        pid=$(bus_call GetConnectionUnixProcessID "string:$name" 2>/dev/null | sed -n 's/^ *uint32 //p')
        [ -n "$pid" ] && pids+=("$pid")
    done
    [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null
    local running
    for _ in $(seq 100); do
        running=0
        [ ${#pids[@]} -gt 0 ] && kill -0 "${pids[@]}" 2>/dev/null && running=1
        grep -q " $E2E_TMP/" /proc/self/mounts && running=1
        [ $running = 0 ] && return 0
        sleep 0.1
    done
    echo "portal services still running: ${pids[*]}" >&2
}
trap 'stop_services; e2e_cleanup' EXIT

# The services take their environment from the bus when it starts them: they keep to the test's
# folders, and the only backend they find is the GTK one.
mkdir -p "$E2E_TMP/run" "$E2E_TMP/portals" "$E2E_TMP/bin"
chmod 700 "$E2E_TMP/run"
cp /usr/share/xdg-desktop-portal/portals/gtk.portal "$E2E_TMP/portals/"
export XDG_RUNTIME_DIR="$E2E_TMP/run" XDG_CURRENT_DESKTOP=GNOME XDG_DESKTOP_PORTAL_DIR="$E2E_TMP/portals"
export NO_AT_BRIDGE=1
dbus-update-activation-environment HOME XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME \
    XDG_RUNTIME_DIR XDG_CURRENT_DESKTOP XDG_DESKTOP_PORTAL_DIR NO_AT_BRIDGE \
    || fail "could not set the session bus's environment"

# A zenity that only notes that it was asked, so the chooser shown can only be the portal's.
printf '#!/bin/sh\necho "$*" >> "%s/zenity-calls"\nexit 1\n' "$E2E_TMP" > "$E2E_TMP/bin/zenity"
chmod +x "$E2E_TMP/bin/zenity"
export PATH="$E2E_TMP/bin:$PATH"
unset SDL_FILE_DIALOG_DRIVER

cp "$QUILLUM_TEST_DATA"/a.md "$QUILLUM_TEST_DATA"/b.md "$E2E_TMP/"

# open_chooser: Ctrl+O, then waits up to 30 s (the bus may still be starting the portal) for
# the portal's window and gives it the keyboard.
open_chooser() {
    keys ctrl+o
    CHOOSER=""
    for _ in $(seq 300); do
        [ -e "$E2E_TMP/zenity-calls" ] && fail "Ctrl+O asked zenity ($(cat "$E2E_TMP/zenity-calls")), not the portal"
        CHOOSER=$(xdotool search --onlyvisible --class xdg-desktop-portal-gtk 2>/dev/null | head -n1) || true
        [ -n "$CHOOSER" ] && break
        sleep 0.1
    done
    [ -n "$CHOOSER" ] || fail "Ctrl+O showed no portal file chooser"
    xdotool windowfocus --sync "$CHOOSER"
    sleep 0.5
}

check_file_chooser xdg-desktop-portal-gtk
[ -e "$E2E_TMP/zenity-calls" ] && fail "zenity was asked: $(cat "$E2E_TMP/zenity-calls")"

keys Escape
wait_exit 0
echo "portal chooser ok"
