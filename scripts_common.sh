# Shared by run.sh and test.sh: install what is missing, configure, build.
# Sourced, not run.

# What building and running the program need (run.sh).
QUELTAN_PACKAGES="build-essential cmake ninja-build pkg-config libwxgtk3.2-dev libgtk-3-dev libpng-dev zlib1g-dev \
libopenblas-dev liblapacke-dev fonts-liberation2"

# What the tests add (test.sh, fuzz.sh): GoogleTest and Google Benchmark,
# the private X server and its tools, and the independent oracles the tests
# check the program against (spglib, gemmi, ASE, Pillow, ImageMagick,
# Ghostscript, the libtiff tools, pngcheck, netpbm, Open Babel, libwmf,
# LibreOffice Draw, file), xclip for the clipboard, xmodmap for keys the
# server's keymap lacks (a dead key), fontconfig (fc-match), and the
# accessibility bus with its reader (D-Bus, AT-SPI, pyatspi), and the
# access list tools (setfacl, getfacl).
QUELTAN_TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils x11-xserver-utils xdotool xclip \
libsymspg-dev python3-gemmi python3-ase python3-pil imagemagick ghostscript libtiff-tools pngcheck netpbm \
openbabel libwmf-bin libreoffice-draw-nogui fontconfig openbox file \
dbus-daemon at-spi2-core python3-pyatspi acl strace"

queltan_install_missing() {
    local missing=()
    for p in $QUELTAN_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            # Not root and no sudo: say what is missing and how to get it.
            {
                echo "These Debian packages are missing: ${missing[*]}"
                echo "Install them as root:"
                echo "    apt-get update && apt-get install ${missing[*]}"
                echo "or, where sudo is set up:"
                echo "    sudo apt-get update && sudo apt-get install ${missing[*]}"
                echo "then run ./$(basename "$0") again."
            } >&2
            return 1
        fi
        sudo="sudo"
    fi
    # dpkg's hundreds of lines go to a log; the steps say one line each.
    local log
    log="$(mktemp "${TMPDIR:-/tmp}/queltan-packages-XXXXXX")" || return 1
    echo "Updating the package lists (log: $log)"
    if ! $sudo apt-get update >>"$log" 2>&1 </dev/null; then
        queltan_show_failure "Updating the package lists" "$log"
        return 1
    fi
    # What apt will install with the packages named (their dependencies
    # too), from a dry run that needs no root. An upgrade of a package the
    # machine has ("Inst name [old version] (...)") is told apart.
    local plan count upgrades upgraded=""
    plan="$(apt-get install -s "${missing[@]}" 2>/dev/null </dev/null)" || true
    count="$(printf '%s\n' "$plan" | grep -c '^Inst [^ ]* (')" || true
    upgrades="$(printf '%s\n' "$plan" | grep -c '^Inst [^ ]* \[')" || true
    if [ "${upgrades:-0}" -gt 0 ]; then upgraded=", upgrading $upgrades installed ones"; fi
    echo "Installing ${count:-0} packages$upgraded for ${missing[*]} (log: $log)"
    # env carries the frontend through sudo, which drops the caller's
    # environment: a question would wait unseen in the log.
    if ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}" >>"$log" 2>&1 </dev/null; then
        queltan_show_failure "Installing the packages" "$log"
        return 1
    fi
    echo "Installed ${count:-0} packages${upgraded/upgrading/upgraded}"
}

# A folder of a test or fuzz run's own (queltan_make_private_folder
# <kind>: queltan-<kind>-XXXXXX in TMPDIR), which TMPDIR then names: every
# temporary folder and file of what the run starts is made inside it (a
# test stopped by Ctrl+C leaves its folders behind), and the script removes
# it whole as it ends (queltan_remove_private_folder, from its EXIT trap),
# however it ends.
queltan_private_folder=""
queltan_make_private_folder() {  # <kind>
    queltan_private_folder="$(mktemp -d "${TMPDIR:-/tmp}/queltan-$1-XXXXXX")" || return 1
    mkdir "$queltan_private_folder/tmp" || return 1
    # As /tmp is to them: a test run as root runs programs as nobody in
    # folders it makes there.
    chmod 711 "$queltan_private_folder" && chmod 1777 "$queltan_private_folder/tmp" || return 1
    export TMPDIR="$queltan_private_folder/tmp"
}
queltan_remove_private_folder() {
    [ -n "$queltan_private_folder" ] || return 0
    # A program stopped with the run may still write there for a moment
    # (one that ends in order on Ctrl+C stores its settings).
    local waited=0
    rm -rf "$queltan_private_folder" 2>/dev/null || true
    while [ -e "$queltan_private_folder" ] && [ "$waited" -lt 10 ]; do
        sleep 1
        waited=$((waited + 1))
        rm -rf "$queltan_private_folder" 2>/dev/null || true
    done
    if [ -e "$queltan_private_folder" ]; then echo "Could not remove $queltan_private_folder" >&2; fi
}

# A failed step of the package manager: what failed, the end of its log,
# and where the whole log is.
queltan_show_failure() {  # <what> <log>
    {
        echo "$1 failed. The end of its log:"
        tail -n 25 "$2"
        echo "The whole log: $2"
    } >&2
}

# run.sh: the program is a desktop program; without a display the toolkit
# would only refuse to start after the install and the build.
queltan_check_display() {
    [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] && return 0
    {
        echo "QUELTAN needs a display, and none is set (DISPLAY and WAYLAND_DISPLAY are empty)."
        echo "Start ./$(basename "$0") in a desktop session, through ssh -X, or under xvfb-run"
        echo "(xvfb-run comes with the Debian package xvfb: apt-get install xvfb, as root)."
    } >&2
    return 1
}

# The number of parallel jobs: the value of the named variable when set
# (CMAKE_BUILD_PARALLEL_LEVEL, CTEST_PARALLEL_LEVEL), else one per core.
queltan_jobs() {  # <variable name>
    local value="${!1:-}"
    echo "${value:-$(nproc)}"
}

# The build folder must be the user's to write: a folder left by a build as
# root otherwise ends in a bare "Permission denied" from the build tool.
queltan_check_build_folder() {  # <folder>
    local dir="$1" blocked=""
    if [ -e "$dir" ]; then
        blocked="$(find "$dir" ! -writable -print -quit 2>/dev/null)" || true
    elif [ ! -w "$(dirname "$dir")" ]; then
        blocked="$(dirname "$dir")"
    fi
    [ -z "$blocked" ] && return 0
    local me owner as_root
    me="$(id -un)"
    owner="$(stat -c %U "$blocked")"
    # The advice names sudo only where there is one; otherwise the folder's
    # owner or root has to do it.
    if [ "$(id -u)" -eq 0 ]; then
        as_root=""
    elif command -v sudo >/dev/null 2>&1; then
        as_root="sudo "
    elif [ "$owner" = root ]; then
        as_root="as root: "
    else
        as_root="as $owner or root: "
    fi
    {
        echo "The build folder $dir cannot be written by you ($me): $blocked belongs to $owner."
        echo "Make it yours (${as_root}chown -R $me $dir), remove it (${as_root}rm -rf $dir),"
        echo "or build in another folder (BUILD_DIR=/another/folder ./$(basename "$0"))."
    } >&2
    return 1
}

# QUELTAN_WITH_TESTS set (test.sh): the configuration stops when
# GoogleTest is missing instead of building the program alone. Targets
# named (run.sh: the program and its help viewer, with the run-time data)
# are built alone, else everything the folder is configured for (with the
# tests once test.sh has configured it).
queltan_build() {  # [target ...]
    local dir="${BUILD_DIR:-build}"
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    queltan_check_build_folder "$dir" || return 1
    local extra=()
    [ -n "${QUELTAN_ASAN:-}" ] && extra+=(-DQUELTAN_ASAN=ON)
    [ -n "${QUELTAN_WITH_TESTS:-}" ] && extra+=(-DQUELTAN_REQUIRE_TESTS=ON)
    # Ctrl+C, SIGTERM or SIGHUP end the configuration and the build (cmake,
    # ninja, the compilers) with the script, as they end the tests.
    if [ ! -f "$dir/build.ninja" ]; then
        queltan_run_group cmake -S . -B "$dir" -G Ninja "${extra[@]}" || return 1
    elif [ ${#extra[@]} -gt 0 ]; then
        queltan_run_group cmake "$dir" "${extra[@]}" >/dev/null || return 1
    fi
    queltan_run_group cmake --build "$dir" -j "$(queltan_jobs CMAKE_BUILD_PARALLEL_LEVEL)" "${targets[@]}"
}

# Runs a command (the configuration, the build, ctest, a fuzzer) and waits
# for it, with its exit status. It runs as a session of its own, so that
# everything it starts, however deep (ninja and the compilers, the test
# programs, their X servers, window managers and buses, the programs they
# run), can be ended with it: a run ended by Ctrl+C, SIGTERM or SIGHUP (a
# closed terminal, a CI timeout) ends them at once, first with the signal it
# got and then with SIGTERM and SIGKILL for what lingers, and the script
# then ends as by that signal (its EXIT trap runs first). What the command
# leaves in the background when it returns goes the same way, and however
# else the script ends, its EXIT trap ends the command too.
queltan_group=""
queltan_run_group() {  # <command> [argument ...]
    local status=0
    # A signal before the command's id is known is acted on once it is.
    queltan_hold_signals
    # A command in the background of a script starts with Ctrl+C and
    # SIGQUIT ignored: it takes them again as from a terminal.
    setsid env --default-signal=INT,QUIT "$@" &
    queltan_group=$!
    queltan_release_signals
    wait "$queltan_group" || status=$?
    queltan_end_group TERM
    return "$status"
}

# Set as the script starts (queltan_set_traps "$@", from the folder it was
# started in), before anything it starts or waits for: Ctrl+C, SIGTERM and
# SIGHUP end the script in every phase, with the command running under it
# (a foreground step, such as the package manager, is let finish first), and
# the EXIT trap ends that command and then calls queltan_cleanup (which a
# script may define anew) however the script ends. The traps stay for the
# whole run.
queltan_cleanup() { queltan_remove_private_folder; }
queltan_set_traps() {  # [argument of the script ...]
    local s
    # bash can neither trap nor reset a signal ignored as it started: the
    # script started with Ctrl+C ignored (with & from another script or a
    # CI job) starts itself again with Ctrl+C taken back, so that its trap
    # ends it as from a terminal. SIGHUP ignored (nohup) stays ignored.
    if [ -n "$(trap -p INT)" ]; then exec env --default-signal=INT "$BASH" "$0" "$@"; fi
    # First: a signal trap reset to end the script as by the signal then
    # runs the EXIT trap, as bash runs it only where it was set first.
    trap queltan_on_exit EXIT
    for s in INT TERM HUP; do trap "queltan_end_on_signal $s" "$s"; done
}
queltan_on_exit() {
    local status=$?
    # A signal now would end the script before its clean-up is whole; the
    # script still ends as by the signal that ended it, if one did.
    trap '' INT TERM HUP
    # Ended between starting a command and noting its id.
    if [ "$queltan_holds" -gt 0 ] && [ -z "$queltan_group" ]; then queltan_group="${!:-}"; fi
    # The signal that ends the script, if one does, ends the command too.
    local signal=TERM
    if [ "$status" -gt 128 ]; then signal="$(kill -l "$status" 2>/dev/null)" || signal=TERM; fi
    queltan_end_group "$signal"
    queltan_cleanup
}
# Between holding and releasing (which may nest), a signal is only noted
# (the first one); the release that ends the hold acts on it. Each step is
# one command, between which bash runs a trap: none is lost.
queltan_holds=0
queltan_held=""
queltan_hold_signals() { queltan_holds=$((queltan_holds + 1)); }
queltan_release_signals() {
    queltan_holds=$((queltan_holds - 1))
    if [ "$queltan_holds" -eq 0 ] && [ -n "$queltan_held" ]; then queltan_end_on_signal "$queltan_held"; fi
}
queltan_end_on_signal() {  # <signal>
    if [ "$queltan_holds" -gt 0 ]; then
        [ -n "$queltan_held" ] || queltan_held="$1"
        return 0
    fi
    trap '' INT TERM HUP
    queltan_end_group "$1"
    # The EXIT trap runs, then the script ends by the signal.
    trap - "$1"
    kill -s "$1" "$$"
}
queltan_end_group() {  # <signal>
    [ -n "$queltan_group" ] || return 0
    queltan_signal_session "$1"
    # The command itself is this shell's child: it leaves the session
    # only once waited for.
    wait "$queltan_group" 2>/dev/null || true
    # What ignores the signal (a process started in the background of
    # a script) or outlives the command is asked in turn, and then
    # made to go; a program ending in order may take a moment.
    queltan_signal_session TERM
    local waited=0
    while [ -n "$(queltan_session_processes)" ] && [ "$waited" -lt 100 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    queltan_signal_session KILL
    queltan_group=""
}
# Every process of the command's session, not only of its process group:
# ninja runs each command in a process group of its own.
queltan_signal_session() {  # <signal>
    local pids
    pids="$(queltan_session_processes)"
    if [ -n "$pids" ]; then kill -s "$1" $pids 2>/dev/null || true; fi
}
queltan_session_processes() {  # the ids of those alive (not merely waiting to be reaped)
    local stat line fields
    for stat in /proc/[0-9]*/stat; do
        { read -r line < "$stat"; } 2>/dev/null || continue
        # The state, parent, process group and session follow the name,
        # which may hold blanks and parentheses.
        read -ra fields <<< "${line##*) }"
        if [ "${fields[3]:-}" = "$queltan_group" ] && [ "${fields[0]:-}" != Z ]; then echo "${stat//[^0-9]/}"; fi
    done
}
