#!/usr/bin/env bash
# Compiles one line that includes HEADER with a library's include directories and checks the
# outcome: "refused" when the library must not reach that folder, "reached" when it may.
# Usage: include_check.sh COMPILER HEADER refused|reached INCLUDE_DIR...
set -u
compiler=$1 header=$2 expect=$3
shift 3
flags=()
for dir in "$@"; do flags+=("-I$dir"); done
# From an empty directory, so that a quoted include finds nothing beside the source.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
if printf '#include "%s"\n' "$header" | "$compiler" -std=c++20 -fsyntax-only "${flags[@]}" \
     -x c++ - 2>/dev/null; then
  outcome=reached
else
  outcome=refused
fi
[ "$outcome" = "$expect" ] && exit 0
echo "expected $header to be $expect, but it was $outcome with: ${flags[*]}" >&2
exit 1
