#!/usr/bin/env bash
# Writes a program's manual page from its own --help and --version text, so
# that the two cannot drift apart (`make man-pages` writes docs/man/; a test
# checks that the pages there are what the programs print now).
#   scripts/man-page.sh PROGRAM   (the built program; the page goes to stdout)
# --help's first line is the usage, its first paragraph after that the
# summary; --version's first line is "NAME VERSION", its second the licence.
set -euo pipefail
program=$1
name=$(basename "$program")
help=$(env -u DISPLAY "$program" --help)
version=$(env -u DISPLAY "$program" --version)
usage=$(sed -n 1p <<<"$help")
usage=${usage#usage: }
summary=$(sed -n '2,/^$/p' <<<"$help" | tr '\n' ' ' | sed 's/  *$//; s/  */ /g')
body=$(sed -n '2,$p' <<<"$help")
release=$(sed -n 1p <<<"$version" | cut -d' ' -f2)
licence=$(sed -n 2p <<<"$version")

# Text as troff reads it: backslashes doubled, hyphens as hyphens, a leading
# dot or quote kept as text.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

upper=$(tr '[:lower:]' '[:upper:]' <<<"$name")
echo ".TH $upper 1 \"\" \"Korvane $release\" \"User Commands\""
echo ".SH NAME"
echo "$name \\- $(roff <<<"${summary#"$name"}" | sed 's/^[: ]*//')"
echo ".SH SYNOPSIS"
echo ".B $(roff <<<"$usage")"
echo ".SH DESCRIPTION"
echo ".nf"
roff <<<"$body"
echo ".fi"
echo ".SH LICENCE"
roff <<<"${licence#Licence: }"
echo ".SH SEE ALSO"
others=()
for page in korvane korvane-browser korvane-render korvane-edit; do
  [ "$page" = "$name" ] || others+=("\\fB$(roff <<<"$page")\\fR(1)")
done
(IFS=','; echo "${others[*]}" | sed 's/,/, /g')
