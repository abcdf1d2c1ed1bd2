#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks that the programs, their manual
# pages, the copyright and the changelog are there, and that the programs work: each program answers its help, and the installed strandsim,
# vanfetch and vanchart turn a demo bench into a report, a picture and a spreadsheet.
# Usage: install_check.sh BUILD_DIR BINDIR MANDIR DOCDIR (the last three relative to the prefix)
set -euo pipefail
build=$1 bindir=$2 mandir=$3 docdir=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed"

# vanchart is built only where its drawing libraries were found (vanchart/CMakeLists.txt).
programs="vanstart vanfetch strandsim"
chart=no
if [ -x "$build/vanchart/vanchart" ]; then chart=yes; programs="$programs vanchart"; fi
# vandesk likewise, where SQLite was found too (vandesk/CMakeLists.txt).
desk=no
if [ -x "$build/vandesk/vandesk" ]; then desk=yes; programs="$programs vandesk"; fi

for program in $programs; do
  [ -x "$prefix/$bindir/$program" ] || fail "$bindir/$program is not installed"
  page=$prefix/$mandir/man1/$program.1
  if [ -f "$page.gz" ]; then
    gzip -dc "$page.gz" >"$work/$program.1" || fail "$mandir/man1/$program.1.gz does not unpack"
  elif [ -f "$page" ]; then
    cp "$page" "$work/$program.1"
  else
    fail "$mandir/man1/$program.1 is not installed"
  fi
  grep -q '^\.Sh NAME\|^\.SH NAME' "$work/$program.1" || fail "$program.1 has no NAME section"
  if command -v mandoc >/dev/null; then
    mandoc -Tascii "$work/$program.1" >"$work/$program.txt" 2>&1 || fail "$program.1 does not render"
    grep -q "$program" "$work/$program.txt" || fail "$program.1 renders without its name"
  fi
done

[ -s "$prefix/$docdir/copyright" ] || fail "$docdir/copyright is not installed"
gzip -dc "$prefix/$docdir/changelog.gz" 2>/dev/null | grep -q '^vantor-tools (' ||
  fail "$docdir/changelog.gz is not installed or is no changelog"

bin=$prefix/$bindir
export STRAND_BENCH=$work/bench
# The tools' usage texts end with exit code 1; the others' help with 0.
set +e
"$bin/vanfetch" '/?' </dev/null >"$work/out" 2>&1; [ $? -eq 1 ] || fail "vanfetch /? did not end with 1"
grep -q '^usage: vanfetch' "$work/out" || fail "vanfetch printed no usage text"
"$bin/vanstart" '/?' </dev/null >"$work/out" 2>&1; [ $? -eq 1 ] || fail "vanstart /? did not end with 1"
grep -q '^usage: vanstart' "$work/out" || fail "vanstart printed no usage text"
set -e
"$bin/strandsim" --help >"$work/out" || fail "strandsim --help failed"
if [ $chart = yes ]; then
  "$bin/vanchart" --help >"$work/out" || fail "vanchart --help failed"
  grep -q '^usage: vanchart' "$work/out" || fail "vanchart --help printed no usage"
fi
if [ $desk = yes ]; then
  "$bin/vandesk" --help >"$work/out" || fail "vandesk --help failed"
  grep -q '^usage: vandesk' "$work/out" || fail "vandesk --help printed no usage"
fi

# One mission end to end, with the installed programs only.
"$bin/strandsim" load --demo >/dev/null || fail "strandsim load --demo failed"
"$bin/strandsim" timing instant >/dev/null || fail "strandsim timing instant failed"
(cd "$work" && "$bin/vanfetch" report.txt </dev/null >vanfetch.out) || fail "vanfetch failed"
if [ $chart = yes ]; then
  (cd "$work" && "$bin/vanchart" report.txt -o mission.svg --pdf mission.pdf --csv log.csv) ||
    fail "vanchart failed"
  grep -q '<svg' "$work/mission.svg" || fail "the picture is no SVG"
  [ "$(head -c 5 "$work/mission.pdf")" = "%PDF-" ] || fail "the printed report is no PDF"
  [ "$(head -1 "$work/log.csv")" = "time,temperature,unit" ] || fail "the CSV has no header"
  [ "$(wc -l <"$work/log.csv")" -gt 1 ] || fail "the CSV has no rows"
fi
if [ $desk = yes ]; then
  "$bin/vandesk" watch "$work/returns" --once --timeout 60 </dev/null >"$work/desk.out" ||
    fail "vandesk watch failed"
  "$bin/vandesk" verify "$work/returns" >/dev/null || fail "vandesk verify failed"
fi
echo "install check: $(echo $programs | wc -w) programs and their manual pages installed and working"
