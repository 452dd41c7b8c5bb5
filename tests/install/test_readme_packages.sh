#!/usr/bin/env bash
# README.md's list of what the build needs is the build's own list in
# scripts/install-deps.sh, package for package, and every count of packages
# the README gives (what `make run` and `make test` install, the build's
# own) is the count of the lists it names.
#
#   tests/install/test_readme_packages.sh SOURCE_DIR
set -euo pipefail
src=$1
readme=$src/README.md
count() { bash "$src/scripts/install-deps.sh" --list "$@" | wc -l; }
wanted=$(bash "$src/scripts/install-deps.sh" --list build | sort)
listed=$(sed -n '/^    sudo apt-get install /,/^$/p' "$readme" | tr ' \\' '\n\n' |
         grep -vxE 'sudo|apt-get|install|' | sort)
[ -n "$listed" ] || { echo "FAIL: README.md lists no build packages" >&2; exit 1; }
[ "$wanted" = "$listed" ] || {
  echo "FAIL: README.md's build packages differ from install-deps.sh's:" >&2
  diff <(echo "$wanted") <(echo "$listed") >&2 || true
  exit 1
}

build=$(count build) fonts=$(count run) programs=$(count build run develop) every=$(count)
# Each sentence of the README that counts packages, as it must read.
failed=0
for said in \
  "$programs packages: the $build of the build (below), $fonts fonts" \
  "every list, $every packages: those $programs," \
  "needs these $build Debian packages" \
  "installs, $every in all"; do
  if ! tr '\n' ' ' <"$readme" | tr -s ' ' | grep -qF -- "$said"; then
    echo "FAIL: README.md does not say \"$said\" (install-deps.sh: build $build, run $fonts," \
         "build run develop $programs, every list $every); it says:" >&2
    grep -nE '[0-9]+ (packages|Debian packages|in all)|[0-9]+ of the build' "$readme" >&2 || true
    failed=1
  fi
done
[ $failed = 0 ] || exit 1
echo "README.md lists the $build packages the build needs and counts $programs for make run, $every in all"
