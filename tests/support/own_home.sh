# Runs a test command (ctest starts every test and every listing of tests
# through it) with a home of its own, made fresh in TMPDIR and removed when
# the command ends: tests that run at once write no settings, recent-files
# list (~/.local/share/recently-used.xbel) or data folder of kept copies
# (~/.local/share/queltan) that another reads or writes. The XDG folders
# follow that home; the run-time folder is the one without XDG_RUNTIME_DIR
# (in TMPDIR), not the user's session's.
#   sh own_home.sh <command> [argument ...]
home="$(mktemp -d "${TMPDIR:-/tmp}/queltan-home-XXXXXX")" || exit 1
HOME="$home"
export HOME
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR
"$@"
status=$?
# A process the command left may still write there for a moment: what it
# leaves goes with the run's own folder (test.sh).
rm -rf "$home" 2>/dev/null
# Ended by a signal (a crash, ctest's time limit): so is the launcher, so
# that ctest names it as before.
if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
    ulimit -c 0
    trap - "$((status - 128))" 2>/dev/null
    kill -s "$(kill -l "$status")" $$
fi
exit "$status"
