#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang into build-fuzz/ (or $TONWICK_FUZZ_BUILD_DIR) and
# runs each for $TONWICK_FUZZ_SECONDS (60) over its committed corpus; CI gives each 30 s.
# With target names as arguments only those run. Inputs it finds are kept in a scratch
# corpus; a crash, a leak, a hang or a memory bound broken fails the run and leaves the
# input in the build directory's fuzz-artifacts/ (tests/fuzz/README.md says what next).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TONWICK_FUZZ_BUILD_DIR:-$top/build-fuzz}
seconds=${TONWICK_FUZZ_SECONDS:-60}
all_targets=(answer_items_fuzz number_items_fuzz text_file_fuzz number_form_fuzz screen_model_fuzz
  command_line_fuzz element_weights_fuzz practice_file_fuzz send_text_listing_fuzz long_input_fuzz
  progress_log_fuzz text_encoding_fuzz config_file_fuzz terminal_keys_fuzz recording_format_fuzz
  call_answers_fuzz)
targets=("${@:-${all_targets[@]}}")

# Inputs of up to 8 MB for the long-input target, tried at full length from the start; the
# process as a whole stays within the same memory bound as every other target. The encoding
# detection looks at 4096 bytes, so its inputs go beyond that.
declare -A options=([long_input_fuzz]="-max_len=8388608 -len_control=0" [text_encoding_fuzz]="-max_len=8192")
rss_limit_mb=1024

# Seeds of megabytes are made here rather than committed: the order byte, then a number item,
# a line, and blanks that never end.
make_long_seeds() {
  local dir=$1
  { printf '\x55'; printf '1'; head -c 4000000 /dev/zero | tr '\0' '7'; } >"$dir/generated-endless-item"
  { printf '\x00'; head -c 4000000 /dev/zero | tr '\0' 'E'; } >"$dir/generated-endless-line"
  { printf '\x55'; printf '5,'; head -c 4000000 /dev/zero | tr '\0' ' '; } >"$dir/generated-endless-blanks"
}

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONWICK_FUZZ=ON \
  -DBUILD_TESTING=OFF -DTONWICK_BENCH=OFF ${TONWICK_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

mkdir -p "$build/fuzz-artifacts"
for target in "${targets[@]}"; do
  scratch="$build/fuzz-corpus/$target"
  mkdir -p "$scratch"
  [[ $target == long_input_fuzz ]] && make_long_seeds "$scratch"
  echo "fuzzing $target for ${seconds}s"
  # shellcheck disable=SC2086 # the options are words
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb="$rss_limit_mb" \
    ${options[$target]:-} -artifact_prefix="$build/fuzz-artifacts/$target-" -print_final_stats=1 \
    "$scratch" "$top/tests/fuzz/corpus/$target" 2>"$build/fuzz-$target.log" ||
    { tail -50 "$build/fuzz-$target.log"; echo "FAIL: $target found a fault" >&2; exit 1; }
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^Done' "$build/fuzz-$target.log" || true
done
