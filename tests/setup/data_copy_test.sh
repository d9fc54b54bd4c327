#!/usr/bin/env bash
# The run-time files beside the program (cmake/CopyData.cmake), in a small
# project of its own built with CMake and Ninja: a file is copied when it is
# missing or its bytes changed, alone, through a new file (a program reading
# the old one keeps reading it whole); a build where nothing changed copies
# nothing and says nothing.
#   data_copy_test.sh <source folder>
set -u
source_dir="${1:?source folder}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

mkdir -p "$work/project/data/sub"
cat > "$work/project/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.20)
project(copy_test NONE)
include("$source_dir/cmake/CopyData.cmake")
queltan_copy_data(data \${CMAKE_SOURCE_DIR}/data \${CMAKE_BINARY_DIR}/bin)
END
printf 'one\n' > "$work/project/data/ONE.DAT"
printf 'two\n' > "$work/project/data/sub/two.sym"
build="$work/build"
bin="$build/bin"
cmake -S "$work/project" -B "$build" -G Ninja > "$work/out" 2>&1 || { cat "$work/out"; exit 1; }
build() { cmake --build "$build" > "$work/out" 2>&1 || fail "build failed: $(cat "$work/out")"; }
# Inode and modification time, to tell a file left alone from one written.
identity() { stat -c '%i %Y.%y' "$1"; }

build
[ "$(cat "$bin/ONE.DAT")" = one ] && [ "$(cat "$bin/sub/two.sym")" = two ] ||
    fail "first build: the files are not beside the program: $(ls -R "$bin")"
one="$(identity "$bin/ONE.DAT")"
two="$(identity "$bin/sub/two.sym")"

# Nothing changed: nothing copied, nothing said.
build
grep -q "Copying" "$work/out" && fail "nothing changed: copying told: $(cat "$work/out")"
[ "$(identity "$bin/ONE.DAT")" = "$one" ] && [ "$(identity "$bin/sub/two.sym")" = "$two" ] ||
    fail "nothing changed: a file was written"

# A source touched, its bytes the same: the copy is left alone.
touch -d '+1 minute' "$work/project/data/ONE.DAT"
build
[ "$(identity "$bin/ONE.DAT")" = "$one" ] || fail "same bytes: the copy was written"
build
grep -q "Copying" "$work/out" && fail "same bytes, built again: copying told: $(cat "$work/out")"

# One file changed: it alone is copied, and a program that has the old one
# open reads it whole.
exec 5< "$bin/ONE.DAT"
printf 'one, changed\n' > "$work/project/data/ONE.DAT"
touch -d '+2 minutes' "$work/project/data/ONE.DAT"
build
[ "$(cat "$bin/ONE.DAT")" = "one, changed" ] || fail "changed: not copied: $(cat "$bin/ONE.DAT")"
grep -q "Copying ONE.DAT" "$work/out" || fail "changed: the copy not told: $(cat "$work/out")"
grep -q "two.sym" "$work/out" && fail "changed: another file copied: $(cat "$work/out")"
[ "$(identity "$bin/sub/two.sym")" = "$two" ] || fail "changed: another file was written"
[ "$(cat <&5)" = one ] || fail "changed: the file open before was written over"
exec 5<&-
[ -z "$(find "$bin" -name '*.copy-*')" ] || fail "changed: a temporary file left: $(find "$bin" -name '*.copy-*')"

# A copy removed from beside the program comes back.
rm "$bin/sub/two.sym"
build
[ "$(cat "$bin/sub/two.sym" 2>/dev/null)" = two ] || fail "removed: not copied again"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
