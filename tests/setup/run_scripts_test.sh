#!/usr/bin/env bash
# run.sh, test.sh and fuzz.sh, copied into folders of stubs: dpkg finds
# everything installed; cmake, ctest, Xvfb, nproc (7 cores), the program and
# the fuzzer are stand-ins that write down how they were called. Each script
# runs with an environment holding only PATH and what the case sets.
#   run_scripts_test.sh <folder of run.sh, test.sh, fuzz.sh and scripts_common.sh>
set -u
source_dir="${1:?folder of the scripts}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The case of a folder the user cannot write runs as nobody when the test
# runs as root; nobody must reach the copies.
chmod 755 "$work"
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

make_copy() {  # <folder>
    local bin="$1/bin"
    mkdir -p "$bin" "$1/build/bin"
    cp "$source_dir/run.sh" "$source_dir/test.sh" "$source_dir/fuzz.sh" "$source_dir/scripts_common.sh" "$1/"
    for tool in readlink dirname basename grep find stat id mktemp mkdir chmod rm sleep cat awk sort setsid env wc; do
        ln -s "$(command -v "$tool")" "$bin/$tool"
    done
    printf '#!%s\nprintf "install ok installed"\n' "$BASH" > "$bin/dpkg-query"
    printf '#!%s\necho 7\n' "$BASH" > "$bin/nproc"
    for stub in cmake ctest; do
        printf '#!%s\necho "%s $*" >> "%s/calls"\n' "$BASH" "$stub" "$1" > "$bin/$stub"
    done
    printf '#!%s\necho "queltan $*" >> "%s/calls"\n' "$BASH" "$1" > "$1/build/bin/queltan"
    # The display number after test.sh has read the server's process id.
    printf '#!%s\necho "Xvfb $*" >> "%s/calls"\nsleep 0.5\necho 99\nexec sleep 60\n' "$BASH" "$1" > "$bin/Xvfb"
    chmod +x "$bin"/* "$1/build/bin/queltan"
}

run_script() {  # <folder> <script> [VARIABLE=value ...]: output in <folder>/out
    local folder="$1" script="$2"
    shift 2
    (cd / && env -i PATH="$folder/bin" "$@" "$BASH" "$folder/$script") > "$folder/out" 2>&1
}

calls_of() { cat "$1/calls" 2>/dev/null; }

# Without a display run.sh stops at once, saying that the program needs
# one: nothing installed, nothing built.
m="$work/no-display"; make_copy "$m"
if run_script "$m" run.sh; then fail "no display: reported success"; fi
grep -q "needs a display" "$m/out" || fail "no display: not told: $(head -n 3 "$m/out")"
# xvfb-run, offered as a way out, is not on a fresh machine: its package is named.
grep -q "package xvfb" "$m/out" || fail "no display: xvfb-run's package not named: $(cat "$m/out")"
[ -e "$m/calls" ] && fail "no display: built or started: $(calls_of "$m")"

# With an X or a Wayland display it builds and starts the program.
for display in DISPLAY=:5 WAYLAND_DISPLAY=wayland-0; do
    m="$work/display-${display%%=*}"; make_copy "$m"
    run_script "$m" run.sh "$display" || fail "$display: failed: $(tail -n 3 "$m/out")"
    grep -q "^queltan $" "$m/calls" 2>/dev/null || fail "$display: the program not started: $(calls_of "$m")"
done

# run.sh builds the program alone (with its help viewer and run-time
# data), also once test.sh has configured the folder with the tests.
m="$work/after-tests"; make_copy "$m"
run_script "$m" test.sh || fail "after tests: test.sh failed: $(tail -n 3 "$m/out")"
rm -f "$m/calls"
run_script "$m" run.sh DISPLAY=:5 || fail "after tests: run.sh failed: $(tail -n 3 "$m/out")"
grep -q "^cmake --build build -j 7 --target queltan helpview$" "$m/calls" 2>/dev/null ||
    fail "after tests: run.sh did not build the program alone: $(calls_of "$m")"
grep "^cmake --build" "$m/calls" | grep -qv -- "--target" && fail "after tests: run.sh built everything: $(calls_of "$m")"

# run.sh started from another folder (queltan/run.sh from the home
# folder) hands the program the caller's file: a relative name, and a path
# the shell split at blanks. The stand-in takes its file as the program
# does: the arguments joined with blanks, a relative name from the folder it
# started in. The project's folder holds files of the same names.
home="$work/home"
m="$home/queltan"; make_copy "$m"
cat > "$m/build/bin/queltan" <<EOF
#!$BASH
name="\$*"
[[ "\$name" == /* ]] || name="\$PWD/\$name"
cat -- "\$name" > "$m/opened" 2>&1
EOF
mkdir -p "$home/my models" "$m/my models"
for file in "mywater.qnr" "my models/water copy.qnr"; do
    echo "the caller's $file" > "$home/$file"
    echo "the project's $file" > "$m/$file"
done
caller_cases=("a relative name:mywater.qnr" "a relative path split at a blank:my models/water copy.qnr"
    "a path split at a blank:$home/my models/water copy.qnr")
for case in "${caller_cases[@]}"; do
    what="${case%%:*}" path="${case#*:}"
    read -ra words <<< "$path"
    rm -f "$m/opened"
    (cd "$home" && env -i PATH="$m/bin" DISPLAY=:5 "$BASH" queltan/run.sh "${words[@]}") > "$m/out" 2>&1 ||
        fail "from another folder, $what: failed: $(tail -n 3 "$m/out")"
    [ "$(cat "$m/opened" 2>/dev/null)" = "the caller's ${path#"$home/"}" ] ||
        fail "from another folder, $what: the program got: $(cat "$m/opened" 2>/dev/null)"
done

# The build and test job counts: the ones set, else one per core.
m="$work/jobs-set"; make_copy "$m"
run_script "$m" test.sh CMAKE_BUILD_PARALLEL_LEVEL=3 CTEST_PARALLEL_LEVEL=2 ||
    fail "jobs set: failed: $(tail -n 3 "$m/out")"
grep -q "^cmake --build build -j 3$" "$m/calls" 2>/dev/null || fail "jobs set: build jobs: $(calls_of "$m")"
grep -q "^ctest .*-j 2 " "$m/calls" 2>/dev/null || fail "jobs set: test jobs: $(calls_of "$m")"
m="$work/jobs-unset"; make_copy "$m"
run_script "$m" test.sh || fail "jobs unset: failed: $(tail -n 3 "$m/out")"
grep -q "^cmake --build build -j 7$" "$m/calls" 2>/dev/null || fail "jobs unset: build jobs: $(calls_of "$m")"
grep -q "^ctest .*-j 7 " "$m/calls" 2>/dev/null || fail "jobs unset: test jobs: $(calls_of "$m")"
# test.sh's X server stays as its last client leaves: one that reset
# between two test programs would refuse the next one for a moment.
grep -q "^Xvfb .* -noreset" "$m/calls" 2>/dev/null || fail "the X server resets: $(calls_of "$m")"
# Nor does it repeat a key: a test's keystroke whose release a busy machine
# holds up would be typed again into the next window.
grep -q "^Xvfb .* -r\( \|$\)" "$m/calls" 2>/dev/null || fail "the X server repeats keys: $(calls_of "$m")"

# The seeds of the shuffled runs are those of the run that just ended: a
# run stopped by Ctrl+C (ctest leaves the last whole run's log in place)
# shows none, a whole run shows its own.
m="$work/seeds"; make_copy "$m"
log="$m/build/Testing/Temporary/LastTest.log"
mkdir -p "$(dirname "$log")"
printf '1/1 Test: old_tests.shuffled\nRandomizing tests'"'"' orders with a seed of 111 .\n' > "$log"
printf '#!%s\necho "ctest $*" >> "%s/calls"\nexit 8\n' "$BASH" "$m" > "$m/bin/ctest"
run_script "$m" test.sh
grep -q "Shuffled" "$m/out" && fail "seeds: an interrupted run shows an earlier run's seeds: $(cat "$m/out")"
printf '#!%s\nprintf "%%s\\n" "1/1 Test: new_tests.shuffled" "Randomizing tests'"'"' orders with a seed of 222 ." > "%s"\n' \
    "$BASH" "$log" > "$m/bin/ctest"
run_script "$m" test.sh || fail "seeds: a whole run failed: $(tail -n 3 "$m/out")"
grep -qx "Shuffled new_tests.shuffled: seed 222" "$m/out" || fail "seeds: a whole run's seed not shown: $(cat "$m/out")"
grep -q "seed 111" "$m/out" && fail "seeds: an earlier run's seed shown: $(cat "$m/out")"

# Stopped by Ctrl+C while the tests run (the terminal interrupts every
# process of the run: test.sh, ctest and the test that is making files),
# test.sh leaves nothing in TMPDIR: the folders a test had no time to
# remove go with the run's own folder.
m="$work/interrupted"; make_copy "$m"
mkdir "$m/tmp"
cat > "$m/bin/ctest" <<EOF
#!$BASH
folder="\$(mktemp -d "\${TMPDIR:-/tmp}/queltan-test-XXXXXX")"
echo kept > "\$folder/file"
echo > "$m/testing"
exec sleep 60
EOF
chmod +x "$m/bin/ctest"
# A process started in the background ignores Ctrl+C unless told: the run
# takes it as it would from a terminal, as a group of its own.
(cd / && exec setsid env -i --default-signal=INT PATH="$m/bin" TMPDIR="$m/tmp" "$BASH" "$m/test.sh") \
    > "$m/out" 2>&1 &
run=$!
for ((waited = 0; waited < 200; ++waited)); do
    [ -e "$m/testing" ] && break
    sleep 0.1
done
[ -e "$m/testing" ] || fail "interrupted: the tests did not start: $(cat "$m/out")"
kill -INT -- "-$run"
wait "$run"
left="$(find "$m/tmp" -mindepth 1)"
[ -z "$left" ] || fail "interrupted: left behind: $left"

# Ended by Ctrl+C (SIGINT), SIGTERM (a CI timeout) or SIGHUP (a closed
# terminal) sent to the script alone, while it checks the packages, while it
# builds or while the tests or the fuzzer run, test.sh, fuzz.sh and run.sh
# end at once what they started with them: cmake and what it runs, ctest or
# the fuzzer, and the processes under them however deep (one in the
# background of a script, which ignores Ctrl+C, and what a process under it
# starts in turn), and they leave no folder behind. The script ends as by
# the signal, also one started with Ctrl+C ignored (with & from a script or
# a CI job), and goes no further. Every process of a run carries its mark
# in its environment; none ends by itself.
running() {  # <pid>: alive, not merely waiting to be reaped
    local state
    state="$(cut -d ' ' -f 3 "/proc/$1/stat" 2>/dev/null)" || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}
marked() {  # <mark>: the processes alive that carry it
    local file pid
    for file in $(grep -lzxF "QUELTAN_RUN=$1" /proc/[0-9]*/environ 2>/dev/null); do
        pid="${file#/proc/}" pid="${pid%/environ}"
        running "$pid" && echo "$pid"
    done
}
# Starts the script of a case's folder in the background with the case's
# mark, as a session of its own, with Ctrl+C taken or ignored as it starts
# (ignored: with & from a script or a CI job); its output in <folder>/out,
# its process id in started_run.
start_run() {  # <folder> <script> [ignored]
    local signals=(--default-signal=INT,TERM,HUP)
    [ -n "${3:-}" ] && signals=(--default-signal=TERM,HUP --ignore-signal=INT)
    (cd / && exec setsid env -i "${signals[@]}" PATH="$1/bin" TMPDIR="$1/tmp" DISPLAY=:5 \
        QUELTAN_RUN="$1" "$BASH" "$1/$2" reader) > "$1/out" 2>&1 &
    started_run=$!
}
# What builds, tests or fuzzes: a process in the background and one under
# another, each writing down its process id. The build runs them in process
# groups of their own, as ninja runs its commands; the tests and the fuzzer
# make a folder in their TMPDIR.
busy() {  # <file> <folder of the case> build|tests
    {
        echo "#!$BASH"
        if [ "$3" = build ]; then
            echo "set -m"
        else
            printf '%s\n' 'folder="$(mktemp -d "${TMPDIR:-/tmp}/queltan-test-XXXXXX")"' 'echo kept > "$folder/file"'
        fi
        cat <<EOF
echo \$\$ >> "$2/pids"
sleep 1000 &
echo \$! >> "$2/pids"
$BASH -c 'sleep 1000 & echo \$! >> "$2/pids"; echo \$\$ >> "$2/pids"; wait' &
while [ "\$(wc -l < "$2/pids")" -lt 4 ]; do sleep 0.05; done
wait
EOF
    } > "$1"
    chmod +x "$1"
}
cases=()
for signal in INT TERM HUP; do
    cases+=("test.sh:build:$signal" "test.sh:tests:$signal" "fuzz.sh:build:$signal" "fuzz.sh:tests:$signal"
        "run.sh:build:$signal" "test.sh:packages:$signal" "fuzz.sh:packages:$signal" "run.sh:packages:$signal")
done
cases+=("test.sh:build:INT:ignored" "fuzz.sh:tests:INT:ignored" "run.sh:build:INT:ignored")
# The runs go side by side.
declare -A runs
for case in "${cases[@]}"; do
    IFS=: read -r script phase signal ignored <<< "$case"
    m="$work/ended-$script-$phase-$signal${ignored:+-$ignored}"; make_copy "$m"
    mkdir "$m/tmp"
    mkdir -p "$m/build-fuzz/bin"
    touch "$m/build-fuzz/build.ninja"
    if [ "$phase" = packages ]; then
        # The first package's check lasts until the signal has been sent.
        printf '#!%s\necho >> "%s/checking"\nuntil [ -e "%s/sent" ]; do sleep 0.05; done\nprintf "install ok installed"\n' \
            "$BASH" "$m" "$m" > "$m/bin/dpkg-query"
    elif [ "$phase" = build ]; then
        busy "$m/bin/build" "$m" build
        printf '#!%s\n[ "$1" = --build ] && exec build\necho "cmake $*" >> "%s/calls"\n' "$BASH" "$m" > "$m/bin/cmake"
    else
        busy "$m/bin/tests" "$m" tests
        ln -sf tests "$m/bin/ctest"
        ln -s ../../bin/tests "$m/build-fuzz/bin/fuzz_reader"
    fi
    start_run "$m" "$script" "$ignored"
    runs[$case]=$started_run
done
started() {  # <folder of the case> <phase>
    if [ "$2" = packages ]; then [ -e "$1/checking" ]; else [ "$(wc -l < "$1/pids" 2>/dev/null)" = 4 ]; fi
}
for case in "${cases[@]}"; do
    IFS=: read -r script phase signal ignored <<< "$case"
    m="$work/ended-$script-$phase-$signal${ignored:+-$ignored}"
    run="${runs[$case]}"
    for ((waited = 0; waited < 600; ++waited)); do
        started "$m" "$phase" && break
        sleep 0.1
    done
    started "$m" "$phase" || fail "$case: did not start: $(cat "$m/out")"
    kill -s "$signal" "$run"
    touch "$m/sent"
    # Within seconds: nothing under it ends by itself.
    for ((waited = 0; waited < 200; ++waited)); do
        running "$run" || break
        sleep 0.1
    done
    if running "$run"; then
        fail "$case: still running $((waited / 10)) seconds after SIG$signal"
        kill -KILL -- "-$run"
    fi
    # Quiet: the shell would say that its job ended by a signal.
    wait "$run" 2>/dev/null
    ended=$?
    [ "$ended" -eq $((128 + $(kill -l "$signal"))) ] || fail "$case: ended with $ended: $(cat "$m/out")"
    for pid in $(marked "$m"); do
        fail "$case: left running: $(tr '\0' ' ' < "/proc/$pid/cmdline")"
        kill -KILL "$pid"
    done
    left="$(find "$m/tmp" -mindepth 1)"
    [ -z "$left" ] || fail "$case: left behind: $left"
    if [ "$phase" = packages ]; then
        [ -e "$m/calls" ] && fail "$case: went on: $(calls_of "$m")"
        [ "$(wc -l < "$m/checking")" = 1 ] || fail "$case: went on checking packages"
    fi
done

# Ctrl+C sent to the script alone while it checks the packages ends it with
# 130 every time, wherever in the check it comes, and the script goes no
# further; also a script started with Ctrl+C ignored. Twenty tries each,
# side by side, each holding the check of another package until the signal
# has been sent.
tries=()
for ((try = 0; try < 20; ++try)); do
    for start in taken ignored; do tries+=("$try:$start"); done
done
scripts=(test.sh run.sh fuzz.sh)
declare -A try_runs
for t in "${tries[@]}"; do
    IFS=: read -r try start <<< "$t"
    m="$work/check-$try-$start"; make_copy "$m"
    mkdir "$m/tmp"
    # It waits on a pipe, not in a loop: forty such runs load no machine.
    mkfifo "$m/sent"
    cat > "$m/bin/dpkg-query" <<EOF
#!$BASH
echo >> "$m/checked"
if [ "\$(wc -l < "$m/checked")" -eq $((try % 10 + 1)) ]; then
    echo > "$m/checking"
    read -r < "$m/sent"
fi
printf "install ok installed"
EOF
    start_run "$m" "${scripts[try % 3]}" "${start#taken}"
    try_runs[$t]=$started_run
done
# Lets go what waits on the pipe (opened for reading and writing, the pipe
# is open at once whether or not it waits yet; closed, it reads its end).
let_go() {  # <pipe>
    local pipe
    exec {pipe}<>"$1"
    exec {pipe}>&-
}
# Waits for a file to appear, a minute at most.
appears() {  # <file>
    local waited
    for ((waited = 0; waited < 600; ++waited)); do
        [ -e "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
# Waits for the run to end, twenty seconds at most, and gives its exit status.
ends() {  # <pid>
    local waited
    for ((waited = 0; waited < 200; ++waited)); do
        running "$1" || break
        sleep 0.1
    done
    running "$1" && kill -KILL -- "-$1"
    # Quiet: the shell would say that its job ended by a signal.
    wait "$1" 2>/dev/null
}
# Nothing of the run still running, nothing left in its TMPDIR.
left_nothing() {  # <case> <folder of the case>
    local pid left
    for pid in $(marked "$2"); do
        fail "$1: left running: $(tr '\0' ' ' < "/proc/$pid/cmdline")"
        kill -KILL "$pid"
    done
    left="$(find "$2/tmp" -mindepth 1)"
    [ -z "$left" ] || fail "$1: left behind: $left"
}
for t in "${tries[@]}"; do
    IFS=: read -r try start <<< "$t"
    m="$work/check-$try-$start"
    what="package check, INT ${start}, try $try (${scripts[try % 3]})"
    appears "$m/checking" || fail "$what: did not start: $(cat "$m/out")"
    kill -INT "${try_runs[$t]}"
    let_go "$m/sent"
    ends "${try_runs[$t]}"
    ended=$?
    [ "$ended" -eq 130 ] || fail "$what: ended with $ended: $(cat "$m/out")"
    [ -e "$m/calls" ] && fail "$what: went on: $(calls_of "$m")"
    [ "$(wc -l < "$m/checked")" -eq $((try % 10 + 1)) ] || fail "$what: went on checking packages"
    left_nothing "$what" "$m"
done

# A second signal while the script ends what it started, or while its
# clean-up runs, cuts neither short: the script ends as by the first signal
# (or with its own status when it ended by itself) and leaves no process and
# no folder behind (test.sh's X server and its run's folder), also when it
# was started with Ctrl+C ignored. Where it waits for the second signal: in
# the build or the tests, which take a moment to end (until the second
# signal has been sent), or in removing the run's folder, which a program
# still writing there holds up once.
#   <script>:<phase>:<first signal>:<ignored>:<second signal>:<where>
second_cases=("test.sh:build:INT:ignored:TERM:ending" "test.sh:tests:INT:ignored:TERM:ending"
    "fuzz.sh:tests:TERM::TERM:ending" "test.sh:tests:TERM::TERM:clean-up" "test.sh:tests:INT::HUP:clean-up"
    "test.sh:passed:::TERM:clean-up" "fuzz.sh:passed:::INT:clean-up")
declare -A second_runs
for case in "${second_cases[@]}"; do
    IFS=: read -r script phase first ignored second where <<< "$case"
    m="$work/second-$script-$phase-$first-$ignored-$second-$where"; make_copy "$m"
    mkdir "$m/tmp"
    mkfifo "$m/sent2"
    mkdir -p "$m/build-fuzz/bin"
    touch "$m/build-fuzz/build.ninja"
    # What builds or tests: ended by a signal, it takes until the second
    # one has been sent.
    {
        echo "#!$BASH"
        [ "$where" = ending ] && echo "trap 'echo > \"$m/ending\"; read -r < \"$m/sent2\"; exit 1' INT TERM HUP"
        if [ "$phase" = passed ]; then echo "exit 0"; fi
        [ "$phase" = tests ] && echo 'folder="$(mktemp -d "${TMPDIR:-/tmp}/queltan-test-XXXXXX")"'
        printf '%s\n' "echo > \"$m/started\"" 'sleep 1000 &' 'wait $!'
    } > "$m/bin/work"
    chmod +x "$m/bin/work"
    if [ "$phase" = build ]; then
        printf '#!%s\n[ "$1" = --build ] && exec work\necho "cmake $*" >> "%s/calls"\n' "$BASH" "$m" > "$m/bin/cmake"
    else
        ln -sf work "$m/bin/ctest"
        ln -s ../../bin/work "$m/build-fuzz/bin/fuzz_reader"
    fi
    if [ "$where" = clean-up ]; then
        # The run's folder stays at the first try to remove it, until the
        # second signal has been sent.
        rm "$m/bin/rm"
        cat > "$m/bin/rm" <<EOF
#!$BASH
for name in "\$@"; do
    if [[ "\$name" == "$m"/tmp/queltan-* ]] && [ ! -e "$m/ending" ]; then
        echo > "$m/ending"
        read -r < "$m/sent2"
        exit 1
    fi
done
exec $(command -v rm) "\$@"
EOF
        chmod +x "$m/bin/rm"
    fi
    start_run "$m" "$script" "$ignored"
    second_runs[$case]=$started_run
done
for case in "${second_cases[@]}"; do
    IFS=: read -r script phase first ignored second where <<< "$case"
    m="$work/second-$script-$phase-$first-$ignored-$second-$where"
    run="${second_runs[$case]}"
    expected=0
    if [ -n "$first" ]; then
        appears "$m/started" || fail "$case: did not start: $(cat "$m/out")"
        kill -s "$first" "$run"
        expected=$((128 + $(kill -l "$first")))
    fi
    appears "$m/ending" || fail "$case: did not come to its end: $(cat "$m/out")"
    kill -s "$second" "$run"
    let_go "$m/sent2"
    ends "$run"
    ended=$?
    [ "$ended" -eq "$expected" ] || fail "$case: ended with $ended: $(cat "$m/out")"
    left_nothing "$case" "$m"
done

# What a command leaves running in the background (a build step, a test
# or the fuzzer that starts a process and returns) goes with it when it
# returns, also when the script goes on and ends by itself.
for script in test.sh run.sh fuzz.sh; do
    m="$work/left-$script"; make_copy "$m"
    mkdir "$m/tmp"
    mkdir -p "$m/build-fuzz/bin"
    touch "$m/build-fuzz/build.ninja"
    printf '#!%s\nsleep 1000 > /dev/null 2>&1 &\necho "$*" >> "%s/calls"\n' "$BASH" "$m" > "$m/bin/leaving"
    chmod +x "$m/bin/leaving"
    if [ "$script" = run.sh ]; then
        printf '#!%s\n[ "$1" = --build ] && exec leaving "$@"\necho "cmake $*" >> "%s/calls"\n' "$BASH" "$m" > "$m/bin/cmake"
    else
        ln -sf leaving "$m/bin/ctest"
        ln -s ../../bin/leaving "$m/build-fuzz/bin/fuzz_reader"
    fi
    start_run "$m" "$script"
    run=$started_run
    ends "$run"
    ended=$?
    [ "$ended" -eq 0 ] || fail "left by $script: ended with $ended: $(cat "$m/out")"
    left_nothing "left by $script" "$m"
done

# Packages missing where the user is not root and has no sudo: what to
# install, and the script to run again as the user types it, whatever
# started it (xvfb-run, say, which runs it by its full path).
m="$work/packages-missing"; make_copy "$m"
printf '#!%s\nexit 1\n' "$BASH" > "$m/bin/dpkg-query"
rm "$m/bin/id"
printf '#!%s\n[ "$1" = -u ] && { echo 1000; exit 0; }\nexec %s "$@"\n' "$BASH" "$(command -v id)" > "$m/bin/id"
chmod +x "$m/bin/dpkg-query" "$m/bin/id"
if run_script "$m" run.sh DISPLAY=:5; then fail "packages missing: reported success"; fi
grep -q "apt-get install" "$m/out" || fail "packages missing: what to install not told: $(cat "$m/out")"
grep -q "then run ./run.sh again\.$" "$m/out" || fail "packages missing: the way on not as typed: $(cat "$m/out")"
[ -e "$m/calls" ] && fail "packages missing: built or started: $(calls_of "$m")"

# A build folder the user cannot write (left by a build as root): whose it
# is and what to do, before any build tool runs. As root the case runs as
# nobody on a folder of root's.
m="$work/locked"; make_copy "$m"
mkdir -p "$m/build/CMakeFiles"
# Open to the stubs of any user, so that a build tool that runs shows.
touch "$m/calls"
chmod 666 "$m/calls"
if [ "$(id -u)" -eq 0 ]; then
    owner=root
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
    owner="$(id -un)"
    as_user=()
    chmod a-w "$m/build/CMakeFiles"
fi
if "${as_user[@]}" env -i PATH="$m/bin" DISPLAY=:5 "$BASH" "$m/run.sh" > "$m/out" 2>&1; then
    fail "locked: reported success"
fi
grep -q "build folder build cannot be written by you" "$m/out" || fail "locked: not told: $(head -n 3 "$m/out")"
grep -q "belongs to $owner" "$m/out" || fail "locked: the owner not named: $(head -n 3 "$m/out")"
grep -q "chown -R" "$m/out" || fail "locked: what to do not told: $(head -n 3 "$m/out")"
grep -q "BUILD_DIR=/another/folder ./run.sh" "$m/out" || fail "locked: the command not as typed: $(cat "$m/out")"
[ -s "$m/calls" ] && fail "locked: a build tool ran: $(calls_of "$m")"
# sudo is offered only where there is one (the stub machine has none unless added).
if [ "$(id -u)" -ne 0 ] || [ "$owner" = root ]; then
    grep -q "sudo" "$m/out" && fail "locked: sudo offered without sudo: $(cat "$m/out")"
    printf '#!%s\nexit 0\n' "$BASH" > "$m/bin/sudo"
    chmod +x "$m/bin/sudo"
    "${as_user[@]}" env -i PATH="$m/bin" DISPLAY=:5 "$BASH" "$m/run.sh" > "$m/out" 2>&1
    grep -q "(sudo chown -R" "$m/out" || fail "locked: sudo not offered where there is one: $(cat "$m/out")"
fi
chmod -R u+w "$m"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
