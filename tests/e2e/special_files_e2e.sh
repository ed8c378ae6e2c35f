# Start-up with paths that are no regular files: a named pipe (which would block the start), a
# folder and /dev/zero (which never ends). Each is logged and left out; the readable file opens.
source "$QUILLUM_E2E_LIB"

cp "$QUILLUM_TEST_DATA"/a.md "$E2E_TMP/"
mkfifo "$E2E_TMP/pipe.md"
mkdir "$E2E_TMP/folder.md"
cd "$E2E_TMP"
start_app pipe.md folder.md /dev/zero a.md
wait_title "Velmo - a.md"
for path in pipe.md folder.md /dev/zero; do
    grep -qxF "Failed to parse file: $path" app.log || fail "no log line for $path"
done
keys Escape
wait_exit 0
echo "special files ok"
