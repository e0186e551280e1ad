#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/package.sh builds a package that lintian passes without an error or a warning, with
# the copyright, the changelog, the compressed manual page and the bash completion, a
# stripped and hardened program on the shared C++ runtime, the same bytes when packed again,
# and Depends that name the package of every shared library the program links or loads;
# apt-get installs it on this system, the program then runs from PATH (its version, and the
# start-up dialogue up to the main menu from an empty folder, which needs the installed
# weights file), and apt-get remove takes every file away again.
# Installs into the real system, so it runs only as root (as CI does).
# Usage: debian_package.sh <tonwick-binary> <source-dir> <build-dir>
source "$(dirname "$0")/../terminal/tmux_helpers.bash"
source_dir=$2
build_dir=$3

[[ -z "${TONWICK_INSTRUMENTED_BUILD:-}" ]] || skip "an instrumented build is not packaged"
[[ $(id -u) -eq 0 ]] || skip "installing a package needs root"
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-query apt-get ldd readelf tmux lintian; do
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
  if [[ -n "${INSTALLED_BY_TEST:-}" ]] && is_installed; then
    apt-get remove -y -qq -o DPkg::Lock::Timeout=240 tonwick >/dev/null 2>&1
  fi
  rm -rf "$WORK" "$DATA_COPY"
}
at_exit cleanup

# The package's own build tree is kept beside the tests' so that a second run builds little.
package_build=$build_dir/package
TONWICK_CMAKE_ARGS= TONWICK_PACKAGE_BUILD_DIR=$package_build "$source_dir/scripts/package.sh" >"$WORK/package.log" 2>&1 ||
  { cat "$WORK/package.log"; fail "scripts/package.sh failed"; }
grep -q '^\[100%\] Built target tonwick$' "$WORK/package.log" || fail "the package build showed no progress"
grep -E '^\[ *[0-9]+%\] Built target ' "$WORK/package.log" | grep -vE 'Built target (tonwick|tonwick_core|tonwick_host|tonwick_documents)$' &&
  fail "the package build built more than it ships"
debs=("$package_build"/tonwick_*.deb)
[[ -f "${debs[0]}" && ${#debs[@]} -eq 1 ]] || fail "scripts/package.sh made no single tonwick_*.deb: ${debs[*]}"
deb=$WORK/$(basename "${debs[0]}")
cp "${debs[0]}" "$deb"
echo "built $(basename "$deb")"

# Debian's policy, as lintian reads it.
lintian --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>&1 || { cat "$WORK/lintian.log"; fail "lintian finds faults"; }
echo "lintian: no error, no warning"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/tonwick ./usr/share/doc/tonwick/copyright ./usr/share/doc/tonwick/changelog.Debian.gz \
  ./usr/share/man/man1/tonwick.1.gz ./usr/share/bash-completion/completions/tonwick ./usr/share/tonwick/TW-ELE.DTA; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
head -n 1 "$source_dir/packaging/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not machine-readable"
# Made again, a second later, the package is the same to the byte (SOURCE_DATE_EPOCH).
sleep 1
TONWICK_CMAKE_ARGS= TONWICK_PACKAGE_BUILD_DIR=$package_build "$source_dir/scripts/package.sh" >"$WORK/again.log" 2>&1 ||
  { cat "$WORK/again.log"; fail "scripts/package.sh failed the second time"; }
cmp -s "$deb" "${debs[0]}" || fail "the package made again differs from the first"
echo "made again: the same bytes"

# The package of every library the program links itself (its NEEDED entries) is in Depends.
depends=$(dpkg-deb -f "$deb" Depends)
[[ -n "$depends" ]] || fail "the package has no Depends"
dpkg-deb -x "$deb" "$WORK/contents"
program=$WORK/contents/usr/bin/tonwick
readelf -S "$program" | grep -qE '\.(symtab|debug_info)' && fail "the packaged program is not stripped"
readelf -h "$program" | grep -q 'DYN (Position-Independent Executable' || fail "the packaged program is not PIE"
readelf -d "$program" | grep -qE 'BIND_NOW|FLAGS.*NOW' || fail "the packaged program is not linked with -z now"
readelf -lW "$program" | grep -q GNU_RELRO || fail "the packaged program has no RELRO"
readelf --dyn-syms -W "$program" | grep -qE '__[a-z]+_chk' || fail "the packaged program calls no checked function (_FORTIFY_SOURCE)"
readelf -d "$program" | grep -q 'libstdc++' || fail "the packaged program does not link the shared C++ runtime"
echo "the program: stripped, PIE, bind now, RELRO, fortified, on the shared C++ runtime"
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
apt-get install -y -qq -o DPkg::Lock::Timeout=240 --no-install-recommends "$deb" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log"; fail "apt-get install of the package failed"; }
is_installed || fail "the package is not installed after apt-get install"
[[ $(command -v tonwick) == /usr/bin/tonwick ]] || fail "tonwick is not /usr/bin/tonwick on PATH"
version=$(cd "$DATA_COPY" && tonwick --version)
package_version=$(dpkg-deb -f "$deb" Version)
[[ "$version" == "tonwick ${package_version%-*}" ]] || fail "tonwick --version says '$version' in package $package_version"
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

apt-get remove -y -qq -o DPkg::Lock::Timeout=240 tonwick >"$WORK/remove.log" 2>&1 || { cat "$WORK/remove.log"; fail "apt-get remove failed"; }
status=$(dpkg-query -W -f='${db:Status-Status}' tonwick 2>/dev/null)
[[ -z "$status" || "$status" == not-installed ]] || fail "after apt-get remove the package is '$status'"
while read -r path; do
  [[ -e "/$path" ]] && fail "left behind after removal: /$path"
done < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||')
[[ -e /usr/share/tonwick ]] && fail "left behind after removal: /usr/share/tonwick"
echo "apt-get remove: every file of the package gone"
