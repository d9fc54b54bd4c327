#!/usr/bin/env bash
# queltan_install_missing (scripts_common.sh) on machines made up of stubs:
# a package that dpkg does not know is missing; id, sudo and apt-get are
# stand-ins that write down how they were called. apt-get prints as much as
# dpkg does (or fails at the end when asked to); sudo, like the real one,
# runs its command without the caller's environment.
#   install_missing_test.sh <path of scripts_common.sh>
set -u
common="${1:?path of scripts_common.sh}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# A bin folder holding the tools the function uses, the stubs, and sudo only
# when asked for. PATH is this folder alone, so no tool of the machine's own
# can stand in. apt-get fails its install when <folder>/fail-install exists.
make_machine() {  # <folder> <uid> <with sudo: yes|no>
    local bin="$1/bin"
    mkdir -p "$bin"
    for tool in grep basename cat mktemp tail env; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
    printf '#!%s\necho %s\n' "$BASH" "$2" > "$bin/id"
    printf '#!%s\nexit 1\n' "$BASH" > "$bin/dpkg-query"
    cat > "$bin/apt-get" <<EOF
#!$BASH
echo "apt-get \$* frontend=\${DEBIAN_FRONTEND:-}" >> "$1/calls"
if [ "\$1 \$2" = "install -s" ]; then
    for p in one two three four five; do echo "Inst lib\$p (1.0 Debian:12/stable [amd64])"; done
    if [ -e "$1/with-upgrades" ]; then
        for p in six seven; do echo "Inst lib\$p [0.9] (1.0 Debian:12/stable [amd64])"; done
    fi
    exit 0
fi
for ((i = 0; i < 1300; ++i)); do echo "Unpacking noise-\$i (1.0) ..."; done
if [ "\$1" = install ] && [ -e "$1/fail-install" ]; then
    echo "E: Sub-process /usr/bin/dpkg returned an error code (1)"
    exit 100
fi
EOF
    if [ "$3" = yes ]; then
        printf '#!%s\necho "sudo $*" >> "%s/calls"\nexec env -i PATH="$PATH" "$@"\n' "$BASH" "$1" > "$bin/sudo"
    fi
    chmod +x "$bin"/*
}

run_on() {  # <folder>: runs the function for two packages; output in <folder>/out
    (
        PATH="$1/bin"
        TMPDIR="$1"
        . "$common"
        QUELTAN_PACKAGES="pkg-one pkg-two"
        queltan_install_missing
    ) > "$1/out" 2>&1
}

# The log the output names, or nothing.
log_of() { grep -o "log: [^)]*" "$1/out" | head -n 1 | cut -c6-; }

# Not root, no sudo: the missing packages and both ways to install them,
# no installer run, and a failure the calling script stops on.
m="$work/no-sudo"; make_machine "$m" 1000 no
if run_on "$m"; then fail "no sudo: reported success"; fi
grep -q "missing: pkg-one pkg-two" "$m/out" || fail "no sudo: packages not named: $(cat "$m/out")"
grep -q "as root" "$m/out" || fail "no sudo: root road not told"
grep -q "sudo apt-get install pkg-one pkg-two" "$m/out" || fail "no sudo: sudo road not told"
grep -q "command not found" "$m/out" && fail "no sudo: the shell's own error shown"
[ -e "$m/calls" ] && fail "no sudo: an installer ran: $(cat "$m/calls")"

# Not root, with sudo: installs through sudo, which keeps the installer from
# asking questions although it drops the caller's environment.
m="$work/sudo"; make_machine "$m" 1000 yes
run_on "$m" || fail "sudo: failed: $(tail -n 3 "$m/out")"
grep -q "^sudo .*apt-get install -y pkg-one pkg-two$" "$m/calls" 2>/dev/null ||
    fail "sudo: not installed through sudo: $(cat "$m/calls" 2>/dev/null)"
grep -q "^apt-get install -y pkg-one pkg-two frontend=noninteractive$" "$m/calls" 2>/dev/null ||
    fail "sudo: the installer may ask questions: $(cat "$m/calls" 2>/dev/null)"

# Root: installs directly, sudo or not; one line per step, telling what is
# installed, how many packages (the named ones with what they need) and
# where the log is; the package manager's own lines only in the log.
m="$work/root"; make_machine "$m" 0 no
run_on "$m" || fail "root: failed: $(tail -n 3 "$m/out")"
grep -q "^apt-get install -y pkg-one pkg-two frontend=noninteractive$" "$m/calls" 2>/dev/null ||
    fail "root: not installed: $(cat "$m/calls" 2>/dev/null)"
log="$(log_of "$m")"
[ "$(grep -c . "$m/out")" -le 3 ] || fail "root: more than a line per step: $(head -n 5 "$m/out")"
grep -q "Installing 5 packages for pkg-one pkg-two (log: $log)" "$m/out" ||
    fail "root: the install step not told: $(head -n 3 "$m/out")"
grep -q "noise" "$m/out" && fail "root: the package manager's lines shown"
[ -n "$log" ] && grep -q "noise-1299" "$log" || fail "root: the log \"$log\" lacks the package manager's lines"

# Upgrades of installed packages that the new ones need are counted apart
# from the packages installed.
m="$work/upgrades"; make_machine "$m" 0 no; touch "$m/with-upgrades"
run_on "$m" || fail "upgrades: failed: $(tail -n 3 "$m/out")"
grep -q "Installing 5 packages, upgrading 2 installed ones for pkg-one pkg-two" "$m/out" ||
    fail "upgrades: the install step not told apart: $(head -n 3 "$m/out")"
grep -q "^Installed 5 packages, upgraded 2 installed ones$" "$m/out" ||
    fail "upgrades: the end not told: $(tail -n 1 "$m/out")"

# A failed install: the end of the log with the package manager's error,
# and where the whole log is.
m="$work/failing"; make_machine "$m" 0 no; touch "$m/fail-install"
if run_on "$m"; then fail "failing: reported success"; fi
log="$(log_of "$m")"
grep -q "dpkg returned an error code" "$m/out" || fail "failing: the error not shown: $(tail -n 3 "$m/out")"
grep -q "The whole log: $log" "$m/out" || fail "failing: the log not named: $(tail -n 3 "$m/out")"
[ "$(grep -c noise "$m/out")" -le 30 ] || fail "failing: more than the log's end shown"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
