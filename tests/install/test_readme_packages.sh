#!/usr/bin/env bash
# README.md's list of what the build needs is the build's own list in
# scripts/install-deps.sh, package for package.
#
#   tests/install/test_readme_packages.sh SOURCE_DIR
set -euo pipefail
src=$1
wanted=$(bash "$src/scripts/install-deps.sh" --list build | sort)
listed=$(sed -n '/^    sudo apt-get install /,/^$/p' "$src/README.md" | tr ' \\' '\n\n' |
         grep -vxE 'sudo|apt-get|install|' | sort)
[ -n "$listed" ] || { echo "FAIL: README.md lists no build packages" >&2; exit 1; }
[ "$wanted" = "$listed" ] || {
  echo "FAIL: README.md's build packages differ from install-deps.sh's:" >&2
  diff <(echo "$wanted") <(echo "$listed") >&2 || true
  exit 1
}
echo "README.md lists the $(wc -l <<<"$wanted") packages the build needs"
