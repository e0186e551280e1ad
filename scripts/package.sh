#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package into build-deb/ (or $TONWICK_PACKAGE_BUILD_DIR) and prints its
# path: the program alone (no tests, no benchmarks) on every core with CMake's progress, as
# Debian builds programs (the shared C++ runtime, so that its security updates reach the
# program; the hardening flags; stripped), then cpack. Two builds of one source give the
# same package: every time in it is SOURCE_DATE_EPOCH, by default the date of the latest
# changelog entry, and no build folder's path is kept in the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TONWICK_PACKAGE_BUILD_DIR:-$top/build-deb}
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' "$top/packaging/changelog" | head -n 1)" +%s)
fi
export SOURCE_DATE_EPOCH
echo "configuring the package build in $build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTONWICK_BENCH=OFF \
  -DTONWICK_OWN_CXX_RUNTIME=OFF "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$top=. -ffile-prefix-map=$build=." \
  ${TONWICK_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/tonwick_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/tonwick_*.deb)
[[ -f "${debs[0]}" ]] || { echo "cpack made no package" >&2; exit 1; }
echo "${debs[0]}"
