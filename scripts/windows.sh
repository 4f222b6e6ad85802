#!/usr/bin/env bash
# Cross-builds tesselvar.exe and tesselvar-convert.exe for 64-bit Windows with MinGW-w64 and packs them, with the
# DLLs they need and the demo game, into ${WINDOWS_BUILD_DIR:-build-windows}/tesselvar-<version>-windows-x64.zip
# (portable: the settings file beside the programs) and the installer tesselvar-<version>-windows-x64-setup.exe
# (scripts/windows-installer.nsi).
#
# The window needs a Qt 6 built for MinGW-w64: the folder named by TESSELVAR_QT_MINGW (holding lib/cmake/Qt6),
# or else ../shared/windows-qt/qt6-mingw.tar.xz beside the clone, unpacked into the build folder once.
# Without either only tesselvar-convert.exe is built, and no zip.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${WINDOWS_BUILD_DIR:-build-windows}
mkdir -p "$out"
out=$(cd "$out" && pwd)
target=x86_64-w64-mingw32
scripts/setup-windows.sh --build-only

# ---- Qt for Windows ----
qt=${TESSELVAR_QT_MINGW:-}
tarball=$root/../shared/windows-qt/qt6-mingw.tar.xz
if [ -z "$qt" ] && [ -f "$tarball" ]; then
  qt=$out/qt6
  if [ ! -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ] || [ "$tarball" -nt "$qt/.unpacked" ]; then
    echo "Unpacking $tarball"
    rm -rf "$qt"
    tar -C "$out" -xJf "$tarball"   # holds the folder qt6
    touch "$qt/.unpacked"
  fi
fi
ui=ON
if [ -z "$qt" ]; then
  echo "No Qt for Windows (set TESSELVAR_QT_MINGW, or put qt6-mingw.tar.xz in ../shared/windows-qt):" \
    "building tesselvar-convert.exe only" >&2
  ui=OFF
elif [ ! -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "TESSELVAR_QT_MINGW=$qt holds no lib/cmake/Qt6/Qt6Config.cmake" >&2
  exit 1
fi

# ---- libspng for Windows (PNG maps): the static library of ../shared/windows-qt, linked with zlib ----
spng_tarball=$root/../shared/windows-qt/libspng-0.7.3-mingw64.tar.xz
spng=$out/libspng-0.7.3-mingw64
if [ ! -f "$spng/lib/libspng_static.a" ] || [ "$spng_tarball" -nt "$spng/.unpacked" ]; then
  [ -f "$spng_tarball" ] || { echo "The static libspng for Windows is missing: $spng_tarball" >&2; exit 1; }
  echo "Unpacking $spng_tarball"
  rm -rf "$spng"
  tar -C "$out" -xJf "$spng_tarball"   # holds the folder libspng-0.7.3-mingw64
  touch "$spng/.unpacked"
fi

# ---- The option parser: its headers alone ----
# The host's CLI11 package would bring -isystem /usr/include along, and the cross compiler would then take
# glibc's headers: give it a prefix of its own that holds only include/CLI.
cli11=$out/cli11
mkdir -p "$cli11/include" "$cli11/share/cmake/CLI11"
ln -sfn /usr/include/CLI "$cli11/include/CLI"
cp /usr/share/cmake/CLI11/CLI11Config*.cmake "$cli11/share/cmake/CLI11/"

# ---- Build ----
cmake -S . -B "$out/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTESSELVAR_TESTS=OFF -DTESSELVAR_UI=$ui \
  -DCLI11_DIR="$cli11/share/cmake/CLI11" \
  -DTESSELVAR_SPNG_STATIC_DIR="$spng" -DZLIB_USE_STATIC_LIBS=ON \
  -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  >/dev/null
targets=(tesselvar-convert)
[ "$ui" = ON ] && targets+=(tesselvar)
cmake --build "$out/build" -j "$(nproc)" --target "${targets[@]}"
bin=$out/build/bin
if [ "$ui" = OFF ]; then
  echo "$bin/tesselvar-convert.exe"
  exit 0
fi

# ---- The zip ----
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/build/CMakeCache.txt")
name=tesselvar-$version-windows-x64
stage=$out/package/$name
rm -rf "$out/package" "$out/$name.zip"
mkdir -p "$stage/platforms" "$stage/styles"
cp "$bin/tesselvar.exe" "$bin/tesselvar-convert.exe" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# The DLLs the programs and plugins import, and those they import in turn, from Qt and the MinGW runtime;
# what is found in none of these folders is a part of Windows.
gcc_dlls=$(dirname "$("$target-g++-posix" -print-libgcc-file-name)")
search=("$qt/bin" "$gcc_dlls" "/usr/$target/lib")
find_dll() {
  local folder
  for folder in "${search[@]}"; do
    if [ -f "$folder/$1" ]; then
      echo "$folder/$1"
      return
    fi
  done
}
queue=("$stage"/*.exe "$stage"/platforms/*.dll "$stage"/styles/*.dll)
declare -A seen=()
while ((${#queue[@]})); do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $("$target-objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    key=${dll,,}
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    found=$(find_dll "$dll")
    [ -n "$found" ] || continue
    cp "$found" "$stage/"
    queue+=("$stage/$dll")
  done
done
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec "$target-strip" --strip-unneeded {} +

# The demo game, and a settings file for it beside the programs. Its folder is the marker @DEMO_DIR@, which the
# programs read as the folder demo beside the settings file; the window writes that folder out at its first exit.
mkdir -p "$stage/demo/map"
cp demo/tiles.bmp demo/tiles_sequential.bmp "$stage/demo/"
cp demo/map/index.tbl "$stage/demo/map/"
sed 's/\r$//; s/$/\r/' demo/tesselvar.ini > "$stage/tesselvar.ini"
sed "s/@VERSION@/$version/g; s/\r\$//; s/\$/\r/" scripts/windows-readme.txt > "$stage/README.txt"

(cd "$out/package" && zip -q -r -9 -X "$out/$name.zip" "$name")
echo "$out/$name.zip ($(stat -c %s "$out/$name.zip") bytes)"

# ---- The installer (NSIS): per user, Start menu entry, uninstaller, "Open with" for BMP and PNG ----
# Installed as bin\ (the programs with their DLLs) and share	esselvar\ (the default settings and the demo): with no
# settings file beside them, the programs keep the user's in %APPDATA%\Tesselvar, made from the default.
installer_stage=$out/installer/stage
rm -rf "$out/installer" "$out/$name-setup.exe"
mkdir -p "$installer_stage/bin" "$installer_stage/share/tesselvar"
(cd "$stage" && cp -r ./*.exe ./*.dll platforms styles "$installer_stage/bin/")
cp -r "$stage/demo" "$installer_stage/share/tesselvar/"
cp "$stage/tesselvar.ini" "$installer_stage/share/tesselvar/"
makensis -V2 -DVERSION="$version" -DSTAGE="$installer_stage" -DOUTFILE="$out/$name-setup.exe" \
  -DICON="$root/data/icons/tesselvar.ico" scripts/windows-installer.nsi
echo "$out/$name-setup.exe ($(stat -c %s "$out/$name-setup.exe") bytes)"
