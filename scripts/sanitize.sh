#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-asan/ (or $TONWICK_ASAN_BUILD_DIR). Any finding fails the test it arose in.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export TONWICK_BUILD_DIR=${TONWICK_ASAN_BUILD_DIR:-$top/build-asan}
# Warnings are judged by the plain build: with the sanitizers' instrumentation GCC warns
# of uninitialised values inside the standard library's <regex> that are not there.
export TONWICK_CMAKE_ARGS="-DTONWICK_SANITIZE=ON -DTONWICK_WERROR=OFF -DTONWICK_BENCH=OFF"
export ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The slow unwinder lets leak reports walk through the sound libraries, which have no
# frame pointers, so that the suppressions can name where an allocation came from.
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:fast_unwind_on_malloc=0:print_suppressions=0
exec "$top/test" "$@"
