#!/usr/bin/env bash
# Makes the Debian package ${PACKAGE_BUILD_DIR:-build-package}/tesselvar_<version>-1_<arch>.deb from `cmake --install`
# of ${BUILD_DIR:-build} (prefix /usr), its dependencies found from the binaries by dpkg-shlibdeps, and checks it: desktop-file-validate,
# appstreamcli validate --no-net and lintian (no errors).
#   bash scripts/package.sh                  build, pack and check
#   bash scripts/package.sh --install-test   ... then, as root or with sudo: apt-get install ./the.deb, start the menu
#                                            entry's command under Xvfb (its title read from the X server), convert
#                                            the demo, apt-get remove, and check that only the user's files are left
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
install_test=0
[ "${1:-}" = --install-test ] && install_test=1
bash scripts/setup.sh
bash scripts/install-packages.sh dpkg-dev desktop-file-utils appstream lintian xvfb xdotool x11-utils
out=${PACKAGE_BUILD_DIR:-build-package}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# ---- Build (the usual build folder, as it is configured) and install into the package's tree ----
# The programs find their share folder relative to their own, so the prefix is given at install time only.
build=${BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target tesselvar tesselvar-convert tesselvar_man_pages
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
name=tesselvar
deb_version=$version-1
tree=$out/$name
rm -rf "$tree"
DESTDIR=$tree cmake --install "$build" --prefix /usr >/dev/null
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$tree/usr/bin/"*

# ---- Documents Debian asks of every package ----
doc=$tree/usr/share/doc/$name
mkdir -p "$doc"
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: Tesselvar"
  echo
  echo "Files: *"
  echo "Copyright: 2026 the Tesselvar developers"
  echo "License: Expat"
  echo
  echo "License: Expat"
  sed -n '/^Permission/,$p' LICENSE | sed 's/^$/./; s/^/ /'
} >"$doc/copyright"
gzip -9 -n -c CHANGELOG.md >"$doc/changelog.gz"
date_r=$(date -R -d "@${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}")
printf '%s (%s) unstable; urgency=medium\n\n  * Built from the Tesselvar sources by scripts/package.sh.\n\n -- %s  %s\n' \
  "$name" "$deb_version" "Tesselvar developers <tesselvar@users.noreply.invalid>" "$date_r" |
  gzip -9 -n >"$doc/changelog.Debian.gz"

# ---- Control file: the dependencies from the binaries ----
mkdir -p "$tree/DEBIAN" "$out/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$name" "$name" >"$out/debian/control"
depends=$(cd "$out" && dpkg-shlibdeps -O "-e$tree/usr/bin/tesselvar" "-e$tree/usr/bin/tesselvar-convert" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
size=$(du -k -s --exclude=DEBIAN "$tree" | cut -f1)
cat >"$tree/DEBIAN/control" <<CONTROL
Package: $name
Version: $deb_version
Architecture: $arch
Maintainer: Tesselvar developers <tesselvar@users.noreply.invalid>
Installed-Size: $size
Depends: $depends
Section: graphics
Priority: optional
Homepage: $(sed -n 's/^TESSELVAR_WEB_ADDRESS:STRING=//p' "$build/CMakeCache.txt")
Description: convert a game's tileset to one picture of the whole map and back
 Many games keep the graphics of their map as a tileset: square tiles of one
 size in one bitmap. Tesselvar lays the tiles out in map order as a single
 picture of the whole map, to be edited in any paint program, and cuts the
 edited map back into a tileset the game can load.
 .
 The package holds the window program, tesselvar-convert for the command line,
 and a small demo game.
CONTROL
(cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
find "$tree" -type d -exec chmod 0755 {} +
find "$tree/usr/share" -type f -exec chmod 0644 {} +
deb=$out/${name}_${deb_version}_$arch.deb
rm -f "$out"/*.deb
dpkg-deb --root-owner-group -Zxz --build "$tree" "$deb" >/dev/null
echo "$deb ($(stat -c %s "$deb") bytes)"

# ---- Checks ----
desktop-file-validate "$tree/usr/share/applications/"*.desktop
appstreamcli validate --no-net "$tree/usr/share/metainfo/"*.xml
# Errors fail; warnings are printed. A package built outside Debian's own tools has no source package to check.
lintian --fail-on error "$deb" || { echo "lintian found errors" >&2; exit 1; }
echo "desktop-file-validate, appstreamcli validate and lintian: no errors"

[ "$install_test" = 1 ] || exit 0
exec bash scripts/package-install-test.sh "$deb"
