#!/usr/bin/env bash
# Installs (or, with "uninstall", removes) the built tools, the resources
# and the file types under PREFIX:
#   PREFIX/bin/korvane-render, korvane-edit
#   PREFIX/share/korvane/resources/        (found by the tools beside their folder)
#   PREFIX/share/mime/packages/korvane.xml (then update-mime-database)
#
#   scripts/install.sh PREFIX BUILD_DIR [uninstall]
set -euo pipefail
prefix=$1
build=$2
action=${3:-install}
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
tools=(korvane-render korvane-edit)
mime="$prefix/share/mime"

if [ "$action" = uninstall ]; then
  for t in "${tools[@]}"; do rm -f "$prefix/bin/$t"; done
  rm -rf "$prefix/share/korvane"
  rm -f "$mime/packages/korvane.xml"
  if [ -d "$mime" ]; then update-mime-database "$mime"; fi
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
