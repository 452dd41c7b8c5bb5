#!/usr/bin/env bash
# Installs into a temporary prefix, then checks what a new user would see:
# the file types known to GIO by name ending and, for documents, by content;
# the installed tools running from there; and that uninstall removes them.
#
#   tests/install/test_install.sh SOURCE_DIR BUILD_DIR CONTENT_TYPE_PROGRAM
set -euo pipefail
src=$1
build=$2
guess=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

bash "$src/scripts/install.sh" "$prefix" "$build" >/dev/null 2>&1
export XDG_DATA_DIRS="$prefix/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
export XDG_DATA_HOME="$prefix/home"
work="$prefix/work"
mkdir -p "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }
type_of() { "$guess" "$1"; }

"$prefix/bin/korvane-edit" farb_insertTOP --node 0 -o "$work/a.korv" >/dev/null
cp "$work/a.korv" "$work/written document"
printf 'x' >"$work/tree.cp23"
printf 'x' >"$work/Palettes.ecpl"
printf 'x' >"$work/old.elev"
for case in "a.korv application/x-korvane-document" \
            "written document:application/x-korvane-document" \
            "tree.cp23 application/x-korvane-compiled-tree" \
            "Palettes.ecpl application/x-korvane-palettes" \
            "old.elev application/x-korvane-document"; do
  if [[ $case == *:* ]]; then name=${case%%:*}; want=${case#*:}; else name=${case% *}; want=${case#* }; fi
  got=$(type_of "$work/$name")
  [ "$got" = "$want" ] || fail "$name is $got, not $want"
done

# The installed renderer finds its resources (the default picture, the palettes).
(cd "$work" && "$prefix/bin/korvane-render" --size 16x16 -o "$work/out.png" >/dev/null) || fail "installed korvane-render"
[ -s "$work/out.png" ] || fail "no picture rendered"
[ -f "$prefix/share/korvane/resources/DefaultPicture.png" ] || fail "resources not installed"
[ ! -e "$prefix/share/korvane/resources/linux" ] || fail "desktop files among the resources"

# The editor is in the application menu and opens our documents.
desktop="$prefix/share/applications/org.korvane.Korvane.desktop"
[ -f "$desktop" ] || fail "no desktop file"
[ -x "$prefix/bin/korvane" ] || fail "the editor is not installed"
[ -f "$prefix/share/icons/hicolor/scalable/apps/org.korvane.Korvane.svg" ] || fail "no icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "the desktop file does not validate"
fi
# The desktop offers only programs it finds on the PATH.
opener=$(PATH="$prefix/bin:$PATH" "$guess" --default-app application/x-korvane-document)
[ "$opener" = org.korvane.Korvane.desktop ] || fail "documents open in '$opener', not the editor"

# The browser is in the application menu too, opening no file type of its own.
browser="$prefix/share/applications/org.korvane.KorvaneBrowser.desktop"
[ -x "$prefix/bin/korvane-browser" ] || fail "the browser is not installed"
grep -qx 'Exec=korvane-browser %F' "$browser" || fail "the browser's desktop file does not start it"
grep -qx 'Categories=Graphics;Viewer;' "$browser" || fail "the browser's desktop file has other categories"
! grep -q '^MimeType=' "$browser" || fail "the browser claims file types"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$browser" || fail "the browser's desktop file does not validate"
fi

bash "$src/scripts/install.sh" "$prefix" "$build" uninstall >/dev/null 2>&1
for gone in bin/korvane bin/korvane-browser share/applications/org.korvane.KorvaneBrowser.desktop bin/korvane-render bin/korvane-edit share/korvane share/mime/packages/korvane.xml \
            share/applications/org.korvane.Korvane.desktop share/icons/hicolor/scalable/apps/org.korvane.Korvane.svg; do
  [ ! -e "$prefix/$gone" ] || fail "$gone left after uninstall"
done
echo "install test passed"
