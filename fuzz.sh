#!/usr/bin/env bash
# Fuzzes one import target with libFuzzer (clang), starting from its seeds.
#   ./fuzz.sh model_builder [seconds]      default 600 seconds
# Builds into build-fuzz; the corpus grows in build-fuzz/corpus/<target>.
# A crash, hang or leak leaves its input in build-fuzz/findings/<target>:
# fix it and commit the input under tests/fuzz/seeds/<target>/.
set -euo pipefail
. "$(dirname "$(readlink -f "$0")")/scripts_common.sh"
queltan_set_traps "$@"
cd "$(dirname "$(readlink -f "$0")")"
QUELTAN_PACKAGES="$QUELTAN_PACKAGES $QUELTAN_TEST_PACKAGES clang"
queltan_install_missing
target="${1:?name of a target, e.g. model_builder}"
seconds="${2:-600}"
dir=build-fuzz
# The inputs' folders (one may be left by a run stopped by Ctrl+C) go with
# the run: the EXIT trap removes the run's folder.
# The configuration and the build go with the script however it ends, as
# the fuzzer does.
if [ ! -f "$dir/build.ninja" ]; then
    queltan_run_group env CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DQUELTAN_FUZZ=ON \
        -DQUELTAN_REQUIRE_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
queltan_run_group cmake --build "$dir" --target "fuzz_$target" -j "$(queltan_jobs CMAKE_BUILD_PARALLEL_LEVEL)"
corpus="$dir/corpus/$target"
findings="$dir/findings/$target"
mkdir -p "$corpus" "$findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
queltan_make_private_folder fuzz
# -timeout: seconds one input may take (a hang); -malloc_limit_mb: a size
# taken unchecked from a file shows as an allocation beyond it. The fuzzer
# goes with the script however it ends, before its folder does.
queltan_run_group "$dir/bin/fuzz_$target" "$corpus" "tests/fuzz/seeds/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -artifact_prefix="$findings/" -print_final_stats=1
