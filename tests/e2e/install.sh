#!/usr/bin/env bash
# Installing: `cmake --install` into a fresh prefix and the Debian package
# that `cpack -G DEB` makes both hold the four programs and their manual
# pages, and the programs run from there.
VELTA=$1
BUILD=$2
. "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
programs="velta velta-texgen velta-vqpack velta-picgen"

# ROOT: the four programs run from ROOT/bin, and each has its manual page.
check_tree() {
  local root=$1 what=$2
  for p in $programs; do
    [ -x "$root/bin/$p" ] || fail "$what: no bin/$p: $(cd "$root" && find . | sort)"
    [ -s "$root/share/man/man1/$p.1" ] || fail "$what: no manual page of $p"
    grep -q "print the program's name and version" "$root/share/man/man1/$p.1" || fail "$what: $p.1 is not made from --help"
  done
  [ "$("$root/bin/velta" --version)" = "velta 0.1.0" ] || fail "$what: velta --version: $("$root/bin/velta" --version 2>&1)"
  mkdir -p "$work/run" && rm -f "$work/run/x.png"
  (cd "$work/run" && "$root/bin/velta-texgen" --builtin vote -o x.png) || fail "$what: velta-texgen failed"
  [ "$(head -c 4 "$work/run/x.png" | tail -c 3)" = "PNG" ] || fail "$what: velta-texgen wrote no PNG"
}

cmake --install "$BUILD" --prefix "$work/tree/usr" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
check_tree "$work/tree/usr" "cmake --install"
# Nothing but the programs and their pages.
extra=$(cd "$work/tree/usr" && find . -type f | grep -v -e '^\./bin/velta' -e '^\./share/man/man1/velta')
[ -z "$extra" ] || fail "cmake --install put more: $extra"

# The Debian package, unpacked without installing it. cpack packs the tree
# just installed (the same install rules) instead of installing again: its
# own install step first checks that every target of the build is up to
# date, which takes most of a minute on a busy machine.
(cd "$work" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$work/deb" \
   -D CPACK_INSTALL_CMAKE_PROJECTS= -D "CPACK_INSTALLED_DIRECTORIES=$work/tree;." -D CPACK_PACKAGING_INSTALL_PREFIX=/ \
   >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/deb/velta_0.1.0_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no velta_0.1.0_*.deb: $(ls "$work/deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libmpg123 libpng16 libfreetype fonts-liberation2 fonts-urw-base35 fonts-wine; do
  echo "$depends" | grep -q "$library" || fail "the package does not depend on $library: $depends"
done
dpkg-deb -x "$deb" "$work/unpacked"
check_tree "$work/unpacked/usr" "the .deb"
echo "ok"
