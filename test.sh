#!/usr/bin/env bash
# Installs what is missing (the program's packages and the tests' tools and
# oracles), builds, and runs the whole test suite.
# GUI tests run against a private Xvfb server started here.
#   QUELTAN_ASAN=1 ./test.sh   builds in build-asan with AddressSanitizer
#   ./test.sh -R Pattern       passes the arguments on to ctest
set -euo pipefail
. "$(dirname "$(readlink -f "$0")")/scripts_common.sh"
queltan_set_traps "$@"
cd "$(dirname "$(readlink -f "$0")")"
QUELTAN_PACKAGES="$QUELTAN_PACKAGES $QUELTAN_TEST_PACKAGES"
export QUELTAN_WITH_TESTS=1
queltan_install_missing
if [ -n "${QUELTAN_ASAN:-}" ]; then
    export BUILD_DIR="${BUILD_DIR:-build-asan}"
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:suppressions=$PWD/tests/asan.supp}"
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
    # An undefined-behaviour report fails the test that caused it.
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
fi
xvfb_pid=""
# Ends the X server and removes the tests' own folder (their home and
# TMPDIR), however the run ends (from the EXIT trap).
queltan_cleanup() {
    # Ended between starting the server and reading its id: it is told.
    if [ -z "$xvfb_pid" ] && [ "$queltan_holds" -gt 0 ] && read -r -t 5 line <&3 2>/dev/null; then xvfb_pid="${line#pid }"; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    queltan_remove_private_folder
}
queltan_build
dir="${BUILD_DIR:-build}"

# -noreset: between two test programs the server has no client, and one
# that resets then refuses the next program for a moment. -r: a key that a
# busy machine keeps down between a test's press and release is typed once,
# not repeated. A signal before the server's id is read waits for it.
queltan_hold_signals
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset -r 2>/dev/null & echo "pid $!")
read -r line <&3; xvfb_pid="${line#pid }"
queltan_release_signals
read -r -t 20 display <&3 || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$display"
export NO_AT_BRIDGE=1
# Tests never see the user's real configuration, and what they make in
# temporary folders goes with the run. This home is ctest's: each test
# process gets one of its own inside TMPDIR (tests/support/own_home.sh).
queltan_make_private_folder tests
mkdir -m 700 "$queltan_private_folder/home"
export HOME="$queltan_private_folder/home"

cd "$dir"
# ctest writes its log anew beside the old one and puts it in place only
# when the run ends: a run stopped by Ctrl+C leaves the last whole run's
# log, whose seeds are not this run's. None is read after such a run.
rm -f Testing/Temporary/LastTest.log
# The tests go with the run however it ends (the X server and the folder
# go from the EXIT trap): none is left running without its home and TMPDIR.
status=0
queltan_run_group ctest --output-on-failure --no-tests=error -j "$(queltan_jobs CTEST_PARALLEL_LEVEL)" --timeout 300 "$@" ||
    status=$?
# The seeds the shuffled runs took from the clock, so that any order seen
# here can be run again (--gtest_shuffle --gtest_random_seed=N).
if [ -f Testing/Temporary/LastTest.log ]; then
    awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 }
         /Randomizing tests. orders with a seed of/ { print "Shuffled " name ": seed " $(NF - 1) }' \
        Testing/Temporary/LastTest.log | sort
    # What this machine cannot do and the tests therefore did not run (a
    # case that needs a process namespace, in a chroot or a plain
    # container), once each, with the system's reason.
    awk '/^\[ RUN      \] / { name = $4 }
         skipped { print "Not run here: " name ": " $0; skipped = 0 }
         /: Skipped$/ { skipped = 1 }' \
        Testing/Temporary/LastTest.log | sort -u
fi
exit "$status"
