#!/usr/bin/env bash
# Installs (or, with "uninstall", removes) the built tools, the resources
# and the file types under PREFIX:
#   PREFIX/bin/korvane, korvane-browser, korvane-render, korvane-edit
#   PREFIX/share/korvane/resources/        (found by the tools beside their folder)
#   PREFIX/share/mime/packages/korvane.xml (then update-mime-database)
#   PREFIX/share/applications/org.korvane.Korvane.desktop and
#     org.korvane.KorvaneBrowser.desktop (then update-desktop-database)
#   PREFIX/share/icons/hicolor/scalable/apps/org.korvane.Korvane.svg
#
#   scripts/install.sh PREFIX BUILD_DIR [uninstall]
set -euo pipefail
prefix=$1
build=$2
action=${3:-install}
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
tools=(korvane korvane-browser korvane-render korvane-edit)
applications="$prefix/share/applications"
icon="$prefix/share/icons/hicolor/scalable/apps/org.korvane.Korvane.svg"

# The desktop's caches follow the files; without the tools the files still work.
refresh_desktop() {
  if command -v update-desktop-database >/dev/null && [ -d "$applications" ]; then
    update-desktop-database "$applications"
  fi
  if command -v gtk-update-icon-cache >/dev/null && [ -d "$prefix/share/icons/hicolor" ]; then
    gtk-update-icon-cache -q -t "$prefix/share/icons/hicolor" || true
  fi
}
mime="$prefix/share/mime"

if [ "$action" = uninstall ]; then
  for t in "${tools[@]}"; do rm -f "$prefix/bin/$t"; done
  rm -rf "$prefix/share/korvane"
  rm -f "$mime/packages/korvane.xml"
  rm -f "$applications/org.korvane.Korvane.desktop" "$applications/org.korvane.KorvaneBrowser.desktop" "$icon"
  if [ -d "$mime" ]; then update-mime-database "$mime"; fi
  refresh_desktop
  exit 0
fi

install -d "$prefix/bin" "$prefix/share/korvane/resources" "$mime/packages"
for t in "${tools[@]}"; do install -m 755 "$build/tools/$t" "$prefix/bin/$t"; done
# The resources as shipped, without the desktop files that go elsewhere.
rm -rf "$prefix/share/korvane/resources"
mkdir -p "$prefix/share/korvane/resources"
tar -C "$source_dir/resources" --exclude=./linux -cf - . | tar -C "$prefix/share/korvane/resources" -xf -
install -m 644 "$source_dir/resources/linux/korvane-mime.xml" "$mime/packages/korvane.xml"
update-mime-database "$mime"
install -d "$applications" "$(dirname "$icon")"
install -m 644 "$source_dir/resources/linux/org.korvane.Korvane.desktop" "$applications/org.korvane.Korvane.desktop"
install -m 644 "$source_dir/resources/linux/org.korvane.KorvaneBrowser.desktop" "$applications/org.korvane.KorvaneBrowser.desktop"
install -m 644 "$source_dir/resources/linux/org.korvane.Korvane.svg" "$icon"
refresh_desktop
