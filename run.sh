#!/usr/bin/env bash
# Installs what is missing of what building and running need (no test
# tools), builds, and starts QUELTAN (optionally with a file).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
. ./scripts_common.sh
queltan_check_display
queltan_install_missing
# The program alone, also where test.sh has configured the folder with
# the tests.
queltan_build queltan helpview
args=()
for a in "$@"; do args+=("$(readlink -f "$a" 2>/dev/null || echo "$a")"); done
exec "${BUILD_DIR:-build}/bin/queltan" "${args[@]}"
