#!/usr/bin/env bash
# Installs what is missing of what building and running need (no test
# tools), builds, and starts QUELTAN (optionally with a file).
set -euo pipefail
. "$(dirname "$(readlink -f "$0")")/scripts_common.sh"
queltan_set_traps "$@"
caller="$PWD"
cd "$(dirname "$(readlink -f "$0")")"
queltan_check_display
queltan_install_missing
# The program alone, also where test.sh has configured the folder with
# the tests.
queltan_build queltan helpview
program="$(readlink -f "${BUILD_DIR:-build}/bin/queltan")"
# The program joins again a path the shell split at blanks and takes a
# relative one from the folder it starts in: the caller's.
[ $# -eq 0 ] || cd "$caller"
exec "$program" "$@"
