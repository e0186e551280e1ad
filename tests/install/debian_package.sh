#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` builds a package whose Depends name the package of every shared library
# the program links or loads; apt-get installs it on this system, the program then runs from PATH
# (its version, and the start-up dialogue up to the main menu from an empty folder, which
# needs the installed weights file), and apt-get remove takes every file away again.
# Installs into the real system, so it runs only as root (as CI does).
# Usage: debian_package.sh <tonwick-binary> <source-dir> <build-dir>
source "$(dirname "$0")/../terminal/tmux_helpers.bash"
build_dir=$3

[[ -z "${TONWICK_INSTRUMENTED_BUILD:-}" ]] || skip "an instrumented build is not packaged"
[[ $(id -u) -eq 0 ]] || skip "installing a package needs root"
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-query apt-get ldd readelf tmux; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
# Two test runs on one machine would meet in dpkg's lock and in the one installed copy.
exec 9>"${TMPDIR:-/tmp}/tonwick-debian-package-test.lock"
flock 9
is_installed() { [[ $(dpkg-query -W -f='${db:Status-Status}' tonwick 2>/dev/null) == installed ]]; }
is_installed && skip "a tonwick package is already installed here; this test leaves it alone"

WORK=$(mktemp -d)
DATA_COPY=$(mktemp -d) # the empty folder the program starts in
cleanup() {
  if [[ -n "${INSTALLED_BY_TEST:-}" ]] && is_installed; then apt-get remove -y -qq tonwick >/dev/null 2>&1; fi
  rm -rf "$WORK" "$DATA_COPY"
}
at_exit cleanup

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$WORK" >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log"; fail "cpack -G DEB failed"; }
debs=("$WORK"/tonwick_*.deb)
[[ -f "${debs[0]}" && ${#debs[@]} -eq 1 ]] || fail "cpack made no single tonwick_*.deb: ${debs[*]}"
deb=${debs[0]}
echo "built $(basename "$deb")"

# The package of every library the program links itself (its NEEDED entries) is in Depends.
depends=$(dpkg-deb -f "$deb" Depends)
[[ -n "$depends" ]] || fail "the package has no Depends"
dpkg-deb -x "$deb" "$WORK/contents"
program=$WORK/contents/usr/bin/tonwick
needed=$(readelf -d "$program" | awk '/\(NEEDED\)/ {gsub(/[][]/, "", $NF); print $NF}')
[[ -n "$needed" ]] || fail "readelf finds no linked libraries"
for name in $needed; do
  # ldd shows a library as "NAME => PATH" and the dynamic loader by its path alone.
  library=$(ldd "$program" | awk -v name="$name" '$1 == name && $2 == "=>" {print $3}
    $2 != "=>" && substr($1, length($1) - length(name)) == "/" name {print $1}')
  [[ -n "$library" ]] || fail "ldd does not resolve $name"
  owner=$(dpkg -S "$library" 2>/dev/null || dpkg -S "$(realpath "$library")" 2>/dev/null)
  owner=${owner%%:*}
  [[ -n "$owner" ]] || fail "no package owns $library"
  [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
    fail "Depends lacks $owner (for $name): $depends"
done
# The ALSA library is loaded only when ALSA is used, so no NEEDED entry names it.
alsa_owner=$(dpkg -S "$(realpath /usr/lib/*/libasound.so.2)" 2>/dev/null)
alsa_owner=${alsa_owner%%:*}
[[ -z "$alsa_owner" || ", $depends," == *", $alsa_owner "* || ", $depends," == *", $alsa_owner,"* ]] ||
  fail "Depends lacks $alsa_owner (the ALSA library, loaded when ALSA is used): $depends"
echo "Depends: $depends"

export DEBIAN_FRONTEND=noninteractive
INSTALLED_BY_TEST=1
apt-get install -y -qq --no-install-recommends "$deb" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log"; fail "apt-get install of the package failed"; }
is_installed || fail "the package is not installed after apt-get install"
[[ $(command -v tonwick) == /usr/bin/tonwick ]] || fail "tonwick is not /usr/bin/tonwick on PATH"
version=$(cd "$DATA_COPY" && tonwick --version)
[[ "$version" == "tonwick $(dpkg-deb -f "$deb" Version)" ]] || fail "tonwick --version says '$version'"
if command -v man >/dev/null; then
  [[ $(man -w tonwick 2>/dev/null) == /usr/share/man/man1/tonwick.1* ]] || fail "man does not find tonwick(1)"
fi
echo "installed: $version on PATH, its manual page found"

TONWICK=tonwick
start_tmux 80 25 screen-256color
run_tonwick
wait_for_text 'Tonwick v4.6' || fail "no start-up banner"
start_with_defaults
answer 7 'Enter menu number (1-7) [ 1 ] ?'
expect_exit 0
echo "from an empty folder: start-up screen, main menu on the installed weights, status 0"

apt-get remove -y -qq tonwick >"$WORK/remove.log" 2>&1 || { cat "$WORK/remove.log"; fail "apt-get remove failed"; }
status=$(dpkg-query -W -f='${db:Status-Status}' tonwick 2>/dev/null)
[[ -z "$status" || "$status" == not-installed ]] || fail "after apt-get remove the package is '$status'"
while read -r path; do
  [[ -e "/$path" ]] && fail "left behind after removal: /$path"
done < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||')
[[ -e /usr/share/tonwick ]] && fail "left behind after removal: /usr/share/tonwick"
echo "apt-get remove: every file of the package gone"
