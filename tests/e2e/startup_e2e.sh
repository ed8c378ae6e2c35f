# The program opens its 900x700 window titled "Velmo" and quits on Esc with exit code 0.
source "$QUILLUM_E2E_LIB"

start_app
wait_title "Velmo"
read -r w h < <(xdotool getwindowgeometry "$APP_WINDOW" | awk '/Geometry/ {split($2, s, "x"); print s[1], s[2]}')
[ "$w" = 900 ] && [ "$h" = 700 ] || fail "window is ${w}x${h}, expected 900x700"
screenshot "$E2E_TMP/startup.png"
keys Escape
wait_exit 0
echo "startup ok"
