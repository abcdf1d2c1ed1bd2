#!/usr/bin/env bash
# Checks the five manual pages with mandoc's linter and with groff's warnings as man shows them
# at 80 columns (`MANWIDTH=80 man --warnings`), and fails on any warning, so that a page that
# renders wrongly, has a broken macro or a line that cannot be broken never lands.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
if ! command -v mandoc >/dev/null; then
  echo "man-lint: mandoc is not installed (scripts/install-deps installs it)" >&2
  exit 1
fi
if ! command -v groff >/dev/null; then
  echo "man-lint: groff is not installed (scripts/install-deps installs it)" >&2
  exit 1
fi
status=0
for page in vanstart vanfetch strandsim vanchart vandesk; do
  file=$root/man/$page.1
  if [ ! -f "$file" ]; then
    echo "man-lint: man/$page.1 is missing" >&2
    status=1
    continue
  fi
  # -W warning: report warnings and worse; any output at all is a failure.
  if ! out=$(mandoc -Tlint -W warning "$file" 2>&1) || [ -n "$out" ]; then
    printf '%s\n' "$out" >&2
    status=1
  fi
  if ! out=$(groff -mandoc -Tutf8 -ww -rLL=80n -z "$file" 2>&1) || [ -n "$out" ]; then
    printf 'man/%s.1 at 80 columns: %s\n' "$page" "$out" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "man-lint: five manual pages clean"
exit $status
