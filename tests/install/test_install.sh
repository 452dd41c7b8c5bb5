#!/usr/bin/env bash
# Installs as a packager and as a user would, then checks what they meet:
# - staged into a DESTDIR: the file list, no desktop caches written there,
#   the desktop entries, the metainfo and the file types valid, no path of
#   the build in the programs, and the programs running from the staged
#   prefix moved elsewhere;
# - into a temporary prefix: the file types known to GIO, the document
#   icon, the editor as the opener of documents, the installed tools at
#   work, and that uninstall removes it all.
#
#   tests/install/test_install.sh SOURCE_DIR BUILD_DIR CONTENT_TYPE_PROGRAM
set -euo pipefail
src=$1
build=$2
guess=$3
work=$(mktemp -d)
# The install writes its manifest into the build tree: a user's own
# install's manifest (for `make uninstall`) is put back afterwards.
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] && cp "$manifest" "$work/kept_manifest"
restore() {
  if [ -f "$work/kept_manifest" ]; then cp "$work/kept_manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap restore EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
programs=(korvane korvane-browser korvane-render korvane-edit)

# ---- Staged for a package -------------------------------------------------
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null || fail "staged install"
root="$stage/usr"
listed=$(cd "$root" && find . \( -type f -o -type l \) -not -path './share/korvane/resources/*' | sort)
expected=$(printf '%s\n' \
  ./bin/korvane ./bin/korvane-browser ./bin/korvane-edit ./bin/korvane-render \
  ./libexec/korvane/korvane-pdf-page \
  ./share/applications/org.korvane.Korvane.desktop ./share/applications/org.korvane.KorvaneBrowser.desktop \
  ./share/doc/korvane/COPYING ./share/doc/korvane/NOTICE ./share/doc/korvane/README.md \
  ./share/icons/hicolor/scalable/apps/org.korvane.Korvane.svg \
  ./share/icons/hicolor/scalable/apps/org.korvane.KorvaneBrowser.svg \
  $(for size in 16 22 24 32 48 64 128 256; do
      printf './share/icons/hicolor/%sx%s/apps/%s.png ' $size $size org.korvane.Korvane $size $size org.korvane.KorvaneBrowser
    done) \
  ./share/icons/hicolor/scalable/mimetypes/application-x-korvane-document.svg \
  ./share/man/man1/korvane-browser.1 ./share/man/man1/korvane-edit.1 ./share/man/man1/korvane-render.1 \
  ./share/man/man1/korvane.1 \
  ./share/metainfo/org.korvane.Korvane.metainfo.xml ./share/metainfo/org.korvane.KorvaneBrowser.metainfo.xml \
  ./share/mime/packages/korvane.xml | sort)
[ "$listed" = "$expected" ] || fail "staged files differ: $(diff <(echo "$expected") <(echo "$listed") || true)"
# Every resource as shipped, and nothing of the desktop files among them.
diff <(cd "$src/resources" && find . -path ./linux -prune -o -type f -print | sort) \
     <(cd "$root/share/korvane/resources" && find . -type f | sort) >/dev/null || fail "the resources differ"
[ -f "$root/share/korvane/resources/Structures Presets" ] || [ -d "$root/share/korvane/resources/Structures Presets" ] ||
  fail "the presets folder is missing"
# The caches are the package's triggers' work, never written into DESTDIR.
for cache in share/mime/mime.cache share/applications/mimeinfo.cache share/icons/hicolor/icon-theme.cache; do
  [ ! -e "$root/$cache" ] || fail "$cache written into the DESTDIR"
done
for desktop in "$root"/share/applications/*.desktop; do
  desktop-file-validate "$desktop" || fail "$(basename "$desktop") does not validate"
  grep -q '^StartupWMClass=' "$desktop" || fail "$(basename "$desktop") names no window class"
  grep -qE '^Keywords=[^;]+;' "$desktop" || fail "$(basename "$desktop") has no keywords"
done
# The release the programs report is the metainfo's newest, with its date;
# each manual page carries that version and date (never the build's time).
version=$(env -u DISPLAY "$root/bin/korvane" --version | sed -n 1p | cut -d' ' -f2)
for p in "${programs[@]}"; do
  [ "$(env -u DISPLAY "$root/bin/$p" --version | sed -n 1p | cut -d" " -f1-2)" = "$p $version" ] || fail "$p reports another version"
done
for metainfo in "$root"/share/metainfo/*.xml; do
  appstreamcli validate --no-net "$metainfo" >/dev/null || fail "$(basename "$metainfo") does not validate"
  grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "$(basename "$metainfo") licence"
  newest=$(grep -m1 -oE '<release [^>]*>' "$metainfo" || true)
  [[ $newest =~ version=\"([^\"]*)\" ]] && [ "${BASH_REMATCH[1]}" = "$version" ] ||
    fail "$(basename "$metainfo")'s newest release is not $version: '$newest'"
  [[ $newest =~ date=\"([0-9]{4}-[0-9]{2}-[0-9]{2})\" ]] || fail "$(basename "$metainfo")'s release $version has no date"
  [ -z "${release_date:-}" ] || [ "$release_date" = "${BASH_REMATCH[1]}" ] || fail "the metainfos date $version apart"
  release_date=${BASH_REMATCH[1]}
done
xmllint --noout "$root/share/mime/packages/korvane.xml" || fail "the file types are not well-formed XML"
# The desktop's own tool reads the types without a complaint.
mkdir -p "$work/mime/packages"
cp "$root/share/mime/packages/korvane.xml" "$work/mime/packages/"
complaint=$(XDG_DATA_DIRS="$work:/usr/share" update-mime-database "$work/mime" 2>&1)
[ -z "$complaint" ] || fail "update-mime-database complains about the types: $complaint"
for man in "$root"/share/man/man1/*.1; do
  th=$(head -1 "$man")
  [[ $th == ".TH "* ]] || fail "$(basename "$man") is no manual page"
  [[ $th == *" 1 \"$release_date\" \"Korvane $version\" "* ]] ||
    fail "$(basename "$man") is not dated as release $version ($release_date): $th"
done
# No path of the build tree or the source tree is compiled into a program.
# Only a release build is what a distribution ships: a debug or sanitizer
# build keeps the sources' paths in its assertions and debug information.
if grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt"; then
  for p in "${programs[@]}" ../libexec/korvane/korvane-pdf-page; do
    ! grep -qaF "$(realpath "$src")" "$root/bin/$p" || fail "$p holds the source path"
    ! grep -qaF "$(realpath "$build")" "$root/bin/$p" || fail "$p holds the build path"
    # The source names GLib's macros keep are as in the checkout, whatever
    # form the compiler was handed: the compiler cache hands it paths
    # relative to the build folder (../src/..., ../../<checkout>/src/...).
    names=$(grep -aoE '[^[:space:][:cntrl:]]*src/[[:alnum:]_/]+[.](cpp|h)' "$root/bin/$p" | grep -v '^src/' || true)
    [ -z "$names" ] || fail "$p holds source names not relative to the checkout: $names"
  done
fi

# No program links a picture library: PICT is read and written by the
# program itself, and ImageMagick (with the libraries only it brings) is
# the tests' alone.
for p in "${programs[@]}"; do
  linked=$(ldd "$root/bin/$p") || fail "ldd cannot list what $p links"
  picture_libraries=$(grep -oiE 'lib(magick|fftw3|lqr|ltdl)[^ ]*' <<<"$linked" | sort -u || true)
  [ -z "$picture_libraries" ] || fail "$p links a picture library: $(echo $picture_libraries)"
done

# The staged tree moved as a whole still works: the programs find their
# resources from their own folder.
moved="$work/moved/elsewhere"
mkdir -p "$(dirname "$moved")"
mv "$root" "$moved"
out="$work/out"
mkdir -p "$out"
(cd "$out" && "$moved/bin/korvane-edit" farb_insertTOP --arg 3 -o "$out/moved.korv" >/dev/null) ||
  fail "korvane-edit from the moved prefix"
(cd "$out" && "$moved/bin/korvane-render" "$out/moved.korv" --size 16x16 -o "$out/moved.png" >/dev/null 2>&1) ||
  fail "korvane-render from the moved prefix"
[ -s "$out/moved.png" ] || fail "no picture rendered from the moved prefix"
# A PDF picture input is drawn by the moved prefix's own libexec/korvane/korvane-pdf-page.
mkdir -p "$out/pdf"
cp "$src/tests/fixtures/hostile/linked-input/doc.korv" "$out/pdf/doc.korv"
(cd "$out" && "$moved/bin/korvane-render" "$out/moved.korv" --size 16x16 -o "$out/pdf/link.pdf" >/dev/null 2>&1) ||
  fail "korvane-render wrote no PDF from the moved prefix"
mv "$out/pdf/link.pdf" "$out/pdf/link.png"
said=$(cd "$out" && "$moved/bin/korvane-render" "$out/pdf/doc.korv" --size 16x16 -o "$out/pdf/doc.png" 2>&1) ||
  fail "korvane-render of a document whose picture is a PDF, from the moved prefix: $said"
! grep -q "cannot be read" <<<"$said" || fail "the moved prefix reads no PDF: $said"
for p in "${programs[@]}"; do
  env -u DISPLAY "$moved/bin/$p" --version >/dev/null || fail "$p --version from the moved prefix"
done
# The windowed programs start there and show their windows, with the
# installed icon (on a virtual screen of their own, when the machine has one).
if command -v Xvfb >/dev/null && command -v xauth >/dev/null && command -v dbus-run-session >/dev/null &&
   command -v xwininfo >/dev/null; then
  mkdir -p "$out/home" "$out/folder"
  cp "$out/moved.korv" "$out/folder/"
  cat >"$work/shown.sh" <<'SHOWN'
    # Starts PROGRAM ARG and waits for a window whose title begins with
    # TITLE; it must carry the installed icon. Exit 0 shown with its icon, 2
    # shown without, 1 not shown: then what the program said, how it ended
    # and what the screen showed are in SAID. The minute (of the clock, not
    # of looks, which a loaded machine makes slower) only guards a program
    # that never gets there.
    program=$1 arg=$2 title=$3 said=$4
    "$program" "$arg" >"$said" 2>&1 &
    pid=$!
    window=
    while [ $SECONDS -lt 60 ]; do
      [ -n "$window" ] ||
        window=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title" | awk '{print $1}' | head -1)
      if [ -n "$window" ] && xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q CARDINAL; then
        kill $pid; wait $pid 2>/dev/null; exit 0
      fi
      if ! kill -0 $pid 2>/dev/null; then
        wait $pid
        echo "[it ended with status $? after ${SECONDS} s on $DISPLAY]" >>"$said"
        exit 1
      fi
      sleep 0.1
    done
    if [ -n "$window" ]; then
      echo "[its window $window showed no icon in ${SECONDS} s; it holds:]" >>"$said"
      xprop -id "$window" >>"$said" 2>&1
      status=2
    else
      echo "[no window after ${SECONDS} s on $DISPLAY; the screen held:]" >>"$said"
      xwininfo -root -tree >>"$said" 2>&1
      status=1
    fi
    kill $pid
    exit $status
SHOWN
  for run in "korvane $out/folder/moved.korv moved.korv" "korvane-browser $out/folder Korvane Browser"; do
    read -r p arg title <<<"$run"  # the title is the rest of the line
    shown=0
    HOME="$out/home" XDG_CONFIG_HOME="$out/home/config" XDG_DATA_HOME="$out/home/data" GSETTINGS_BACKEND=memory \
      XDG_DATA_DIRS="$moved/share:/usr/share" \
      bash "$src/scripts/virtual-screen.sh" "-screen 0 1920x1080x24" \
      dbus-run-session -- bash "$work/shown.sh" "$moved/bin/$p" "$arg" "$title" "$out/$p.said" ||
      shown=$?
    [ $shown != 1 ] || fail "$p shows no window from the moved prefix: $(cat "$out/$p.said" 2>/dev/null)"
    [ $shown != 2 ] || fail "$p's window has no icon: $(cat "$out/$p.said" 2>/dev/null)"
    [ $shown = 0 ] || fail "$p could not be started on a virtual screen (status $shown)"
  done
fi

# ---- Into a prefix, as a user ----------------------------------------------
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "install into the prefix"
[ -f "$prefix/share/mime/mime.cache" ] || fail "no MIME cache after a real install"
export XDG_DATA_DIRS="$prefix/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
export XDG_DATA_HOME="$prefix/home"
docs="$prefix/work"
mkdir -p "$docs"
"$prefix/bin/korvane-edit" farb_insertTOP --node 0 -o "$docs/a.korv" >/dev/null
cp "$docs/a.korv" "$docs/written document"
printf 'x' >"$docs/tree.cp23"
printf 'x' >"$docs/Palettes.ecpl"
printf 'x' >"$docs/old.elev"
# A document is known by its ending: its one fixed mark lies past the bytes
# GIO reads to sniff a type, so without an ending it is only bytes.
for case in "a.korv application/x-korvane-document" \
            "written document:application/octet-stream" \
            "tree.cp23 application/x-korvane-compiled-tree" \
            "Palettes.ecpl application/x-korvane-palettes" \
            "old.elev application/x-korvane-document"; do
  if [[ $case == *:* ]]; then name=${case%%:*}; want=${case#*:}; else name=${case% *}; want=${case#* }; fi
  got=$("$guess" "$docs/$name")
  [ "$got" = "$want" ] || fail "$name is $got, not $want"
done
"$guess" --icon application/x-korvane-document | grep -qw application-x-korvane-document ||
  fail "documents have no icon of their own"

# The installed renderer finds its resources (the default picture, the palettes).
(cd "$docs" && "$prefix/bin/korvane-render" --size 16x16 -o "$docs/out.png" >/dev/null 2>&1) || fail "installed korvane-render"
[ -s "$docs/out.png" ] || fail "no picture rendered"

# The editor is in the application menu and opens our documents; the
# desktop offers only programs it finds on the PATH.
opener=$(PATH="$prefix/bin:$PATH" "$guess" --default-app application/x-korvane-document)
[ "$opener" = org.korvane.Korvane.desktop ] || fail "documents open in '$opener', not the editor"
# The browser is in the application menu too, opening no file type of its own.
browser="$prefix/share/applications/org.korvane.KorvaneBrowser.desktop"
grep -qx 'Exec=korvane-browser %F' "$browser" || fail "the browser's desktop file does not start it"
grep -qx 'Categories=Graphics;Viewer;' "$browser" || fail "the browser's desktop file has other categories"
! grep -q '^MimeType=' "$browser" || fail "the browser claims file types"

bash "$src/scripts/uninstall.sh" "$prefix" "$build" >/dev/null 2>&1 || fail "uninstall"
for gone in bin/korvane bin/korvane-browser bin/korvane-render bin/korvane-edit share/korvane share/doc/korvane \
            share/mime/packages/korvane.xml share/applications/org.korvane.Korvane.desktop \
            share/applications/org.korvane.KorvaneBrowser.desktop share/metainfo/org.korvane.Korvane.metainfo.xml \
            share/icons/hicolor/scalable/apps/org.korvane.Korvane.svg share/man/man1/korvane.1 \
            share/icons/hicolor/scalable/apps/org.korvane.KorvaneBrowser.svg \
            share/icons/hicolor/48x48/apps/org.korvane.KorvaneBrowser.png \
            share/icons/hicolor/scalable/mimetypes/application-x-korvane-document.svg; do
  [ ! -e "$prefix/$gone" ] || fail "$gone left after uninstall"
done
[ "$("$guess" "$docs/a.korv")" != application/x-korvane-document ] || fail "the document type outlived uninstall"
echo "install test passed"
