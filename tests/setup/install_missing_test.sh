#!/usr/bin/env bash
# queltan_install_missing (scripts_common.sh) on machines made up of stubs:
# a package that dpkg does not know is missing; id, sudo and apt-get are
# stand-ins that write down how they were called.
#   install_missing_test.sh <path of scripts_common.sh>
set -u
common="${1:?path of scripts_common.sh}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# A bin folder holding the tools the function uses, the stubs, and sudo only
# when asked for. PATH is this folder alone, so no tool of the machine's own
# can stand in.
make_machine() {  # <folder> <uid> <with sudo: yes|no>
    local bin="$1/bin"
    mkdir -p "$bin"
    for tool in grep basename cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
    printf '#!%s\necho %s\n' "$BASH" "$2" > "$bin/id"
    printf '#!%s\nexit 1\n' "$BASH" > "$bin/dpkg-query"
    printf '#!%s\necho "apt-get $*" >> "%s/calls"\n' "$BASH" "$1" > "$bin/apt-get"
    if [ "$3" = yes ]; then
        printf '#!%s\necho "sudo $*" >> "%s/calls"\n' "$BASH" "$1" > "$bin/sudo"
    fi
    chmod +x "$bin"/*
}

run_on() {  # <folder>: runs the function for two packages; output in <folder>/out
    (
        PATH="$1/bin"
        . "$common"
        QUELTAN_PACKAGES="pkg-one pkg-two"
        queltan_install_missing
    ) > "$1/out" 2>&1
}

# Not root, no sudo: the missing packages and both ways to install them,
# no installer run, and a failure the calling script stops on.
m="$work/no-sudo"; make_machine "$m" 1000 no
if run_on "$m"; then fail "no sudo: reported success"; fi
grep -q "missing: pkg-one pkg-two" "$m/out" || fail "no sudo: packages not named: $(cat "$m/out")"
grep -q "as root" "$m/out" || fail "no sudo: root road not told"
grep -q "sudo apt-get install pkg-one pkg-two" "$m/out" || fail "no sudo: sudo road not told"
grep -q "command not found" "$m/out" && fail "no sudo: the shell's own error shown"
[ -e "$m/calls" ] && fail "no sudo: an installer ran: $(cat "$m/calls")"

# Not root, with sudo: installs through sudo.
m="$work/sudo"; make_machine "$m" 1000 yes
run_on "$m" || fail "sudo: failed: $(cat "$m/out")"
grep -q "^sudo apt-get install -y -qq pkg-one pkg-two$" "$m/calls" 2>/dev/null ||
    fail "sudo: not installed through sudo: $(cat "$m/calls" 2>/dev/null)"

# Root: installs directly, sudo or not.
m="$work/root"; make_machine "$m" 0 no
run_on "$m" || fail "root: failed: $(cat "$m/out")"
grep -q "^apt-get install -y -qq pkg-one pkg-two$" "$m/calls" 2>/dev/null ||
    fail "root: not installed: $(cat "$m/calls" 2>/dev/null)"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
