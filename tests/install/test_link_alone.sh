#!/usr/bin/env bash
# The test files would link compiled alone: no two define the same name with
# external linkage. In a batch each test file's names are in a namespace of
# its own, so such a clash shows only in a build without batches, at its
# link, which the compiled-alone check (syntax only) never reaches. Weak
# definitions (inline functions, templates) may repeat.
#
#   tests/install/test_link_alone.sh BUILD_DIR
set -euo pipefail
build=$1
mapfile -t objects < <(find "$build/tests" -path '*/batches/*' -name '*.o' | sort)
if [ ${#objects[@]} -eq 0 ]; then
  echo "no batches: the test files are linked alone already"
  exit 0
fi
clashes=$(nm -C --defined-only --extern-only "${objects[@]}" |
  awk '$2 ~ /^[TDBR]$/ {
         line = $0; sub(/^[^ ]* [^ ]* /, "", line)
         if (match(line, /^tests_[A-Za-z0-9_]*_cpp::/)) {
           file = substr(line, 1, RLENGTH - 2); name = substr(line, RLENGTH + 1)
           if (!(name in seen)) seen[name] = file
           else if (seen[name] != file) print name " (" seen[name] ", " file ")"
         }
       }' | sort -u)
if [ -n "$clashes" ]; then
  echo "FAIL: test files define the same name, which clashes at the link without batches:" >&2
  echo "$clashes" >&2
  exit 1
fi
echo "${#objects[@]} batches: no test file defines a name another defines"
