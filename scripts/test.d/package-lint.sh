#!/usr/bin/env bash
# Builds the Debian package as scripts/package does and checks it with lintian: no error, no
# warning and no informational tag may remain (a tag that must stay is overridden in packaging/,
# with its reason).
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
if ! command -v lintian >/dev/null; then
  echo "package-lint: lintian is not installed (scripts/install-deps installs it)" >&2
  exit 1
fi
deb=$("$root/scripts/package" "$root/build/package")
lintian --display-info --fail-on error,warning,info "$deb"
echo "package-lint: $(basename "$deb") has no lintian error, warning or informational tag"
