# A file whose name is not UTF-8, opened after another: the window title names it as its tab does,
# each ill-formed byte a U+FFFD, and follows the modified mark and the mode; the save writes the
# file under its real name. Run as root, the file belongs to another user and keeps its owner,
# group and mode through the save.
source "$QUILLUM_E2E_LIB"

cd "$E2E_TMP"
printf '# Hello\n' > hello.md
bad=$(printf 'bad\xff\xfe name.md')
shown=$(printf 'bad\xef\xbf\xbd\xef\xbf\xbd name.md')
printf '# Bad name\n' > "$bad"
as_root=0
if [ "$(id -u)" -eq 0 ]; then
    as_root=1
    chown 65534:65534 "$bad"
    chmod 0664 "$bad"
fi

start_app hello.md "$bad"
wait_title "Velmo - $shown"
keys ctrl+e
wait_title "Velmo - $shown  [editor]"
type_text "x"
wait_title "Velmo - $shown *  [editor]"
screenshot "$E2E_TMP/title.png"
keys ctrl+s
wait_title "Velmo - $shown  [editor]"
expect_bytes "$bad" $'x# Bad name\n'
[ ! -e "$bad.scrivo-save.part" ] || fail "temporary file left behind"
if [ "$as_root" = 1 ]; then
    [ "$(stat -c '%u:%g %a' "$bad")" = "65534:65534 664" ] || fail "owner and mode now $(stat -c '%u:%g %a' "$bad")"
else
    echo "not root: the owner of another user's file is not checked"
fi
keys ctrl+Tab
wait_title "Velmo - hello.md  [editor]"
quit_from_editor hello.md
echo "name bytes ok"
