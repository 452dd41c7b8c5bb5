#!/usr/bin/env bash
# Removes what `cmake --install` put under PREFIX, as its manifest lists it,
# with the folders of our own it leaves empty, then brings the desktop's
# caches up to date.
#   scripts/uninstall.sh PREFIX BUILD_DIR
set -euo pipefail
prefix=$(realpath -m "$1")
manifest="$2/install_manifest.txt"
if [ ! -f "$manifest" ]; then
  echo "uninstall: $manifest is missing: install with 'make install PREFIX=$1' first" >&2
  exit 1
fi
if ! grep -qx "$prefix/bin/korvane" "$manifest"; then
  echo "uninstall: the last install did not go into $prefix (see $manifest)" >&2
  exit 1
fi
while IFS= read -r file || [ -n "$file" ]; do  # the last line has no newline
  case "$file" in "$prefix"/*) rm -f -- "$file" ;; esac
done <"$manifest"
for own in "$prefix/share/korvane" "$prefix/share/doc/korvane"; do
  if [ -d "$own" ]; then find "$own" -depth -type d -empty -delete; fi
done
# Without the tools the files are gone all the same.
share="$prefix/share"
if command -v update-mime-database >/dev/null && [ -d "$share/mime" ]; then update-mime-database "$share/mime"; fi
if command -v update-desktop-database >/dev/null && [ -d "$share/applications" ]; then
  update-desktop-database "$share/applications"
fi
if command -v gtk-update-icon-cache >/dev/null && [ -d "$share/icons/hicolor" ]; then
  gtk-update-icon-cache -q -t "$share/icons/hicolor" || true
fi
