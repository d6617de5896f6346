#!/usr/bin/env bash
# Installing: `cmake --install` into a fresh prefix and the Debian package
# that `cpack -G DEB` makes both hold the four programs, their manual pages,
# the documents, the desktop entry, the metainfo and the icons, and the
# programs run from there; desktop-file-validate and appstreamcli accept the
# entry and the metainfo; lintian, where it is installed, finds no error in
# the package.
VELTA=$1
BUILD=$2
. "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
programs="velta velta-texgen velta-vqpack velta-picgen"
source=$(cd "$(dirname "$0")/../.." && pwd)
app_id=$(sed -n 's/^VELTA_APP_ID:STRING=//p' "$BUILD/CMakeCache.txt")
[ -n "$app_id" ] || fail "no VELTA_APP_ID in $BUILD/CMakeCache.txt"
for tool in desktop-file-validate appstreamcli; do
  command -v $tool >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup installs it)"
done
# The pixels of a picture, for comparing two PNGs made by different writers.
pixels() { ffmpeg -v error -nostdin -i "$1" -f rawvideo -pix_fmt rgb24 - | md5sum; }

# ROOT's desktop entry, metainfo and icons.
check_desktop() {
  local root=$1 what=$2
  local entry=$root/share/applications/$app_id.desktop metainfo=$root/share/metainfo/$app_id.metainfo.xml
  [ -s "$entry" ] || fail "$what: no share/applications/$app_id.desktop"
  desktop-file-validate "$entry" >"$work/dfv.log" 2>&1 || fail "$what: desktop-file-validate: $(cat "$work/dfv.log")"
  [ ! -s "$work/dfv.log" ] || fail "$what: desktop-file-validate says: $(cat "$work/dfv.log")"
  # The entry starts the show with its question; its action, in a window.
  [ "$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$entry")" = velta ] || fail "$what: the entry does not start plain velta"
  [ "$(sed -n '/^\[Desktop Action windowed\]/,/^\[/s/^Exec=//p' "$entry")" = "velta --windowed" ] ||
    fail "$what: no action that starts velta --windowed"
  [ -s "$metainfo" ] || fail "$what: no share/metainfo/$app_id.metainfo.xml"
  appstreamcli validate --no-net "$metainfo" >"$work/asv.log" 2>&1 || fail "$what: appstreamcli validate: $(cat "$work/asv.log")"
  grep -q "<project_license>Zlib</project_license>" "$metainfo" || fail "$what: the metainfo names no zlib licence"
  grep -q "<release version=\"0.1.0\"" "$metainfo" || fail "$what: the metainfo names no release 0.1.0"
  local size icon
  for size in 16 24 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${size}x$size/apps/$app_id.png
    [ "$(ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 "$icon" 2>&1)" = "png,$size,$size" ] ||
      fail "$what: no ${size}x$size PNG icon"
  done
  # The largest icon is the show's title card, as velta-vqpack decodes it.
  "$root/bin/velta-vqpack" --decode "$source/assets/packedImage3.vq" -o "$work/title.png" >/dev/null 2>&1 ||
    fail "$what: velta-vqpack cannot decode the title card"
  [ "$(pixels "$work/title.png")" = "$(pixels "$root/share/icons/hicolor/256x256/apps/$app_id.png")" ] ||
    fail "$what: the icon is not the title card (scripts/make-icons remakes the icons)"
}

# ROOT: the four programs run from ROOT/bin, and each has its manual page.
check_tree() {
  local root=$1 what=$2
  for p in $programs; do
    [ -x "$root/bin/$p" ] || fail "$what: no bin/$p: $(cd "$root" && find . | sort)"
    [ -s "$root/share/man/man1/$p.1.gz" ] || fail "$what: no manual page of $p"
    zcat "$root/share/man/man1/$p.1.gz" | grep -q "print the program's name and version" ||
      fail "$what: $p.1.gz is not made from --help"
    file -b "$root/bin/$p" | grep -q "not stripped" && fail "$what: bin/$p is not stripped"
  done
  mkdir -p "$work/run"
  for doc in playing.md capture.md tools.md command-line.md show-language.md texture-language.md examples/sun.vtx examples/title.vtx copyright changelog.Debian.gz; do
    [ -s "$root/share/doc/velta/$doc" ] || fail "$what: no share/doc/velta/$doc"
  done
  grep -q "^License: Zlib" "$root/share/doc/velta/copyright" || fail "$what: the copyright file names no zlib licence"
  # Every relative link in an installed document leads to a file installed
  # beside it (a link into the source tree would lead nowhere there).
  local doc link
  for doc in "$root"/share/doc/velta/*.md; do
    for link in $(grep -o '](\([^)#:]*\))' "$doc" | sed 's/^](\(.*\))$/\1/'); do
      [ -e "$(dirname "$doc")/$link" ] || fail "$what: $(basename "$doc") links to $link, not installed"
    done
  done
  # The examples installed are the ones that run.
  (cd "$work/run" && "$root/bin/velta-texgen" "$root/share/doc/velta/examples/sun.vtx" -o sun.png) ||
    fail "$what: the installed example does not run"
  [ "$("$root/bin/velta" --version)" = "velta 0.1.0" ] || fail "$what: velta --version: $("$root/bin/velta" --version 2>&1)"
  mkdir -p "$work/run" && rm -f "$work/run/x.png"
  (cd "$work/run" && "$root/bin/velta-texgen" --builtin vote -o x.png) || fail "$what: velta-texgen failed"
  [ "$(head -c 4 "$work/run/x.png" | tail -c 3)" = "PNG" ] || fail "$what: velta-texgen wrote no PNG"
}

cmake --install "$BUILD" --prefix "$work/tree/usr" --strip >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
check_tree "$work/tree/usr" "cmake --install"
check_desktop "$work/tree/usr" "cmake --install"
# Nothing but the programs, their pages, the documents and the desktop's files.
extra=$(cd "$work/tree/usr" && find . -type f | grep -v -e '^\./bin/velta' -e '^\./share/man/man1/velta' -e '^\./share/doc/velta/' \
  -e "^\./share/applications/$app_id\.desktop\$" -e "^\./share/metainfo/$app_id\.metainfo\.xml\$" \
  -e "^\./share/icons/hicolor/[0-9]*x[0-9]*/apps/$app_id\.png\$")
[ -z "$extra" ] || fail "cmake --install put more: $extra"

# The Debian package, unpacked without installing it. cpack packs the tree
# just installed (the same install rules) instead of installing again: its
# own install step first checks that every target of the build is up to
# date, which takes most of a minute on a busy machine.
(cd "$work" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$work/deb" \
   -D CPACK_INSTALL_CMAKE_PROJECTS= -D "CPACK_INSTALLED_DIRECTORIES=$work/tree;." -D CPACK_PACKAGING_INSTALL_PREFIX=/ \
   >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/deb/velta_0.1.0-1_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no velta_0.1.0-1_*.deb: $(ls "$work/deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libmpg123 libpng16 libfreetype fonts-liberation2 fonts-urw-base35 fonts-wine; do
  echo "$depends" | grep -q "$library" || fail "the package does not depend on $library: $depends"
done
dpkg-deb -x "$deb" "$work/unpacked"
check_tree "$work/unpacked/usr" "the .deb"
check_desktop "$work/unpacked/usr" "the .deb"
[ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "the package's section is $(dpkg-deb -f "$deb" Section)"

# lintian (scripts/setup installs it): no error. Its warnings are printed.
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian finds errors: $(grep '^E:' "$work/lintian.log" || cat "$work/lintian.log")"
  sed 's/^/lintian: /' "$work/lintian.log"
else
  echo "lintian is not installed: the package is not checked (scripts/setup installs it)"
fi
echo "ok"
