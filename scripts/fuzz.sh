#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (or $TONWICK_FUZZ_BUILD_DIR) and
# runs each for $TONWICK_FUZZ_SECONDS (60) over its committed corpus. Inputs it finds are
# kept in a scratch corpus; a crash, a leak or a hang fails the run and leaves the input
# in the build directory's fuzz-artifacts/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TONWICK_FUZZ_BUILD_DIR:-$top/build-fuzz}
seconds=${TONWICK_FUZZ_SECONDS:-60}
targets=(answer_items_fuzz number_items_fuzz text_file_fuzz)

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONWICK_FUZZ=ON \
  -DBUILD_TESTING=OFF -DTONWICK_BENCH=OFF ${TONWICK_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

mkdir -p "$build/fuzz-artifacts"
for target in "${targets[@]}"; do
  scratch="$build/fuzz-corpus/$target"
  mkdir -p "$scratch"
  echo "fuzzing $target for ${seconds}s"
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
    -artifact_prefix="$build/fuzz-artifacts/$target-" -print_final_stats=1 \
    "$scratch" "$top/tests/fuzz/corpus/$target" 2>"$build/fuzz-$target.log" ||
    { tail -50 "$build/fuzz-$target.log"; echo "FAIL: $target found a fault" >&2; exit 1; }
  grep -E '^stat::number_of_executed_units|^Done' "$build/fuzz-$target.log" || true
done
