#!/usr/bin/env bash
# scripts/throwaway-postgres keeps its server's folder under TMPDIR, and a TMPDIR it cannot keep
# the folder in (a socket path there too long) is refused in one line rather than left for /tmp.
set -uo pipefail
script=$1

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"  # run as root, the server runs as postgres, who must reach its folder

base=$work/tmp
mkdir "$base" && chmod 777 "$base"
folder=$(TMPDIR=$base "$script" start)
case $? in
  0) ;;
  3) [ -z "${VANTOR_REQUIRE_POSTGRES:-}" ] && { echo "PostgreSQL is not installed"; exit 77; }
     fail "PostgreSQL is not installed" ;;
  *) fail "the server did not start under $base" ;;
esac
"$script" stop "$folder"
case $folder in
  "$base"/pg-??????) ;;
  *) fail "the folder $folder is not under TMPDIR $base" ;;
esac

long=$work/$(printf 'x%.0s' $(seq 90))
mkdir "$long" && chmod 777 "$long"
if folder=$(TMPDIR=$long "$script" start 2>"$work/error"); then
  "$script" stop "$folder"
  fail "a TMPDIR too long for the socket gave a folder elsewhere: $folder"
fi
[ "$(wc -l <"$work/error")" -eq 1 ] && grep -q 'too long' "$work/error" ||
  fail "not one line saying why: $(cat "$work/error")"
echo "the folder under TMPDIR, a TMPDIR too long refused"
