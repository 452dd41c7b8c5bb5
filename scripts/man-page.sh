#!/usr/bin/env bash
# Writes a program's manual page from its own --help and --version text, so
# that the two cannot drift apart (`make man-pages` writes docs/man/; a test
# checks that the pages there are what the programs print now).
#   scripts/man-page.sh PROGRAM   (the built program; the page goes to stdout)
# --help's first line is the usage, its first paragraph after that the
# summary; lines indented by two spaces are the options (an option's text
# goes on in lines indented further); a paragraph beginning "Exit status:"
# is the exit status; any other paragraph belongs to the description.
# --version's first line is "NAME VERSION", its second the licence. The
# page's date is that release's date in the program's metainfo (the same on
# every build: no build time).
set -euo pipefail
program=$1
name=$(basename "$program")
linux=$(dirname "$0")/../resources/linux
help=$(env -u DISPLAY "$program" --help)
version=$(env -u DISPLAY "$program" --version)
usage=$(sed -n 1p <<<"$help")
usage=${usage#usage: }
release=$(sed -n 1p <<<"$version" | cut -d' ' -f2)
licence=$(sed -n 2p <<<"$version")
case $name in
  korvane-browser) metainfo=$linux/org.korvane.KorvaneBrowser.metainfo.xml ;;
  *) metainfo=$linux/org.korvane.Korvane.metainfo.xml ;;
esac
date=$(grep -oE "<release [^>]*version=\"${release//./\\.}\"[^>]*>" "$metainfo" |
       grep -m1 -oE 'date="[0-9]{4}-[0-9]{2}-[0-9]{2}"' | cut -d'"' -f2 || true)
if [ -z "$date" ]; then
  echo "man-page.sh: $(basename "$metainfo") has no release $release with its date" >&2
  exit 1
fi

# The whatis line: what apropos and man -k show, a few words.
case $name in
  korvane) whatis="procedural picture, animation and sound editor" ;;
  korvane-browser) whatis="browse folders of Korvane documents as thumbnails" ;;
  korvane-render) whatis="render a Korvane document to a picture file" ;;
  korvane-edit) whatis="run one structural edit on a Korvane document" ;;
  *) whatis=$name ;;
esac

# Text as troff reads it: backslashes doubled, hyphens as hyphens, a leading
# dot or quote kept as text.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

# The help after its usage line, split into the sections of a manual page.
# Each output line is SECTION<TAB>TEXT; an option's first line is OPT, its
# further lines OPTMORE.
sections=$(sed -n '2,$p' <<<"$help" | awk '
  /^$/ { para = ""; next }
  para == "" && /^Exit status:/ { para = "exit" }
  para == "" && /^  / { para = "options" }
  para == "" { para = "description"; if (described) print "DESC\t"; described = 1 }
  para == "options" && /^  [^ ]/ {
    line = substr($0, 3); n = index(line, "  ")
    if (n == 0) { print "OPT\t" line "\t"; next }
    opt = substr(line, 1, n - 1); text = substr(line, n); sub(/^ +/, "", text)
    print "OPT\t" opt "\t" text; next
  }
  para == "options" { text = $0; sub(/^ +/, "", text); print "OPTMORE\t" text; next }
  para == "exit" { text = $0; sub(/^Exit status: */, "", text); print "EXIT\t" text; next }
  { print "DESC\t" $0; next }
')

upper=$(tr '[:lower:]' '[:upper:]' <<<"$name")
echo ".TH $upper 1 \"$date\" \"Korvane $release\" \"User Commands\""
echo ".SH NAME"
echo "$name \\- $(roff <<<"$whatis")"
echo ".SH SYNOPSIS"
echo ".B $(roff <<<"$usage")"
echo ".SH DESCRIPTION"
echo ".nf"
awk -F'\t' '$1 == "DESC" { print $2 }' <<<"$sections" | roff
echo ".fi"
if grep -q '^OPT' <<<"$sections"; then
  echo ".SH OPTIONS"
  awk -F'\t' '
    $1 == "OPT" { print ".TP"; print "\\fB" $2 "\\fR"; if ($3 != "") print $3 }
    $1 == "OPTMORE" { print $2 }
  ' <<<"$sections" | sed -e 's/-/\\-/g' -e "s/^\\([']\\)/\\\\\\&\\1/"
fi
echo ".SH EXIT STATUS"
if grep -q '^EXIT' <<<"$sections"; then
  awk -F'\t' '$1 == "EXIT" { print $2 }' <<<"$sections" | roff
else
  echo "0 on success, non\\-zero on failure."
fi
echo ".SH LICENCE"
roff <<<"${licence#Licence: }"
echo ".SH SEE ALSO"
others=()
for page in korvane korvane-browser korvane-render korvane-edit; do
  [ "$page" = "$name" ] || others+=("\\fB$(roff <<<"$page")\\fR(1)")
done
(IFS=','; echo "${others[*]}" | sed 's/,/, /g')
