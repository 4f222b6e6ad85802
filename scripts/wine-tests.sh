#!/usr/bin/env bash
# Tests the Windows build (scripts/windows.sh) under Wine on a virtual X display (Xvfb), against the Linux build:
#   - the window starts from the unpacked zip with its exact caption, read from the X server;
#   - File > Load Tileset... with the demo tileset and File > Save As Map..., driven through the native dialogs,
#     write the same map as the Linux build (its converter, and its window driven the same way); the settings
#     file written at exit is CR LF, holds the demo's full folder, and the Linux build reads it;
#   - a program file of another name reads and writes the settings file of that name (name minus "exe" plus "ini");
#   - tesselvar-convert.exe gives the same files (BMP and PNG maps), output and exit status as the Linux build, for both demo
#     profiles (the indexed one reads demo\map\index.tbl through a backslash path);
#   - the index table is read while another program holds it open for writing (and fails while it is held
#     exclusively).
# More command-line checks: every tests/wine/*.sh is sourced after these, and can use `both` and `same_files`
# (see below), `check`, `pass`, `fail`, $work and $windows_convert. Usage: scripts/wine-tests.sh [ZIP].
# Outside CI it is skipped when Wine or Xvfb is missing. TESSELVAR_WINE_SCREENSHOT=FILE.png keeps a picture
# of the window under Wine with the demo loaded.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(mkdir -p "${WINDOWS_BUILD_DIR:-build-windows}" && cd "${WINDOWS_BUILD_DIR:-build-windows}" && pwd)
linux_build=${BUILD_DIR:-build}

if [ -z "${TESSELVAR_WINE_DISPLAY:-}" ]; then
  [ "${CI:-}" = true ] && scripts/setup-windows.sh
  for tool in wine xvfb-run xdotool xprop x86_64-w64-mingw32-gcc-posix; do
    if ! command -v "$tool" >/dev/null; then
      echo "Wine tests skipped: $tool is missing (bash scripts/setup-windows.sh installs it)"
      exit 0
    fi
  done
  # A display of our own, for the whole run.
  exec env TESSELVAR_WINE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" bash "$0" "$@"
fi

zip=${1:-$(ls "$out"/tesselvar-*-windows-x64.zip 2>/dev/null | tail -n 1)}
[ -f "$zip" ] || { echo "No zip: run scripts/windows.sh first" >&2; exit 1; }
case $linux_build in /*) ;; *) linux_build=$root/$linux_build ;; esac
linux_convert=$linux_build/bin/tesselvar-convert
if [ ! -x "$linux_convert" ]; then
  scripts/setup.sh
  cmake -S . -B "$linux_build" >/dev/null
  cmake --build "$linux_build" -j "$(nproc)" --target tesselvar-convert
fi

export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the Wine prefix $WINEPREFIX"
  wine wineboot -i >/dev/null 2>&1
  timeout 120 wineserver -w || true
fi
work=$out/wine-tests
rm -rf "$work"
mkdir -p "$work"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
failures=0

pass() { echo "ok: $*"; }
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
check() {  # check DESCRIPTION COMMAND...: passes when the command succeeds
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
wait_for() {  # wait_for SECONDS COMMAND...: until the command succeeds
  local limit=$(($1 * 10))
  shift
  local i
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# ---- The window ----
# X windows are found by their caption; Qt's menus are opened by a click on "File" and walked with the keys.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
main_window() { window_named '^Tesselvar 0\.2 - '; }
main_window_shown() { [ -n "$(main_window)" ]; }
main_window_gone() { [ -z "$(main_window)" ]; }
caption_of() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
file_menu() {  # file_menu WINDOW KEYS...
  local window=$1
  shift
  # A window that was replaced since it was found (seen once under load) is found again by its caption.
  xdotool getwindowname "$window" >/dev/null 2>&1 || window=$(main_window)
  xdotool mousemove --window "$window" 20 10 click 1
  sleep 0.5
  xdotool key "$@"
}
dialog_shown() {  # a second visible window of the program, of a file dialog's size (its caption is empty)
  local id WIDTH=0
  for id in $(xdotool search --onlyvisible --class "$program_class" 2>/dev/null); do
    [ "$id" = "$window_id" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$id")"
    ((WIDTH >= 400)) && return 0
  done
  return 1
}
dialog_gone() { ! dialog_shown; }
answer_dialog() {  # answer_dialog WHAT PATH: types the file's path into the native dialog's name field
  if ! wait_for 30 dialog_shown; then
    fail "the $1 dialog did not appear"
    return 0
  fi
  sleep 1
  local typed=$2
  [ "$launcher" = wine ] && typed=$(windows_path "$2")
  xdotool type --delay 10 "$typed"
  local tries
  for tries in 1 2 3; do  # the first Return may only close the name field's completion list
    sleep 0.5
    xdotool key Return
    wait_for 10 dialog_gone && return 0
  done
  fail "the $1 dialog did not take $2"
}
launcher=wine  # env for the Linux build's window
start_window() {  # start_window PROGRAM CAPTION: starts it from another folder; sets window_id
  (cd "$work" && "$launcher" "$1" >>"$work/window.log" 2>&1 &)
  window_id=
  program_class=$(basename "$1")
  if wait_for 120 main_window_shown; then
    window_id=$(main_window)
    local caption
    caption=$(caption_of "$window_id")
    if [ "$caption" = "$2" ]; then pass "window caption \"$caption\""; else fail "window caption \"$caption\", not \"$2\""; fi
  else
    fail "no window of $1 within 120 s"
  fi
}
exit_window() {  # File > Exit (the last entry), then wait for the program to end
  local tries
  for tries in 1 2 3; do  # a click that comes while a dialog is closing can miss the menu
    sleep 1
    file_menu "$window_id" Up Return
    wait_for 15 main_window_gone && break
  done
  if main_window_gone; then pass "File > Exit closes the window"; else fail "the window did not close"; fi
  timeout 60 wineserver -w || true
}
is_crlf() { [ -s "$1" ] && ! grep -q $'[^\r]$\|^$' "$1"; }

unpacked="$work/un packed"  # a folder name with a blank, as under Program Files
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked"
program_folder=$(ls -d "$unpacked"/tesselvar-*-windows-x64)
demo=$program_folder/demo
sed "s|@DEMO_DIR@|$root/demo|g" demo/tesselvar.ini >"$work/linux.ini"
"$linux_convert" --settings "$work/linux.ini" --game "Demo Island" tiles-to-map "$demo/tiles.bmp" "$work/linux-map.bmp"

start_window "$program_folder/tesselvar.exe" "Tesselvar 0.2 - Demo Island Mode"
if [ -n "$window_id" ]; then
  file_menu "$window_id" Down Return  # Load Tileset...
  answer_dialog open "$demo/tiles.bmp"
  sleep 1
  if [ -n "${TESSELVAR_WINE_SCREENSHOT:-}" ]; then
    geometry=$(xdotool getwindowgeometry --shell "$window_id")
    eval "$geometry"
    /usr/bin/python3 -c 'import sys; from PIL import ImageGrab
x, y, w, h = map(int, sys.argv[2:6]); ImageGrab.grab(bbox=(x, y, x + w, y + h)).save(sys.argv[1])' \
      "$TESSELVAR_WINE_SCREENSHOT" "$X" "$Y" "$WIDTH" "$HEIGHT"
  fi
  file_menu "$window_id" Down Down Down Down Return  # Save As Map...
  sleep 1
  answer_dialog save "$work/window map.bmp"
  if wait_for 30 test -f "$work/window map.bmp"; then
    check "Load Tileset + Save As Map under Wine write the map the Linux build's converter writes" cmp "$work/window map.bmp" "$work/linux-map.bmp"
  else
    fail "Save As Map wrote no file"
  fi
  exit_window
  ini=$program_folder/tesselvar.ini
  check "the settings file written at exit is CR LF" is_crlf "$ini"
  check "it holds the demo's full folder" grep -qxF "Demo Island=$(windows_path "$demo")"$'\r' "$ini"
  # The Linux build reads the Windows file: the same profiles, and the same map through its own demo folder.
  sed 's|^\(Demo Island[^=]*\)=.*\r$|\1='"$root"'/demo\r|' "$ini" >"$work/from-windows.ini"
  check "the Linux build reads it" "$linux_convert" --settings "$work/from-windows.ini" --game "Demo Island" \
    tiles-to-map "$demo/tiles.bmp" "$work/linux-from-windows.bmp"
  check "... with the same sizes" cmp "$work/linux-from-windows.bmp" "$work/linux-map.bmp"
fi

# The Linux build's window writes the same map through its own file dialog.
if [ -x "$linux_build/bin/tesselvar" ]; then
  mkdir -p "$work/linux-window"
  cp "$linux_build/bin/tesselvar" "$work/linux-window/"
  cp "$work/linux.ini" "$work/linux-window/tesselvar.ini"
  launcher=env
  export QT_QPA_PLATFORM=xcb
  export XDG_CONFIG_HOME=$work/linux-config  # the window's recent files and places, not the user's
  start_window "$work/linux-window/tesselvar" "Tesselvar 0.2 - Demo Island Mode"
  if [ -n "$window_id" ]; then
    file_menu "$window_id" Down Return
    answer_dialog open "$root/demo/tiles.bmp"
    sleep 1
    file_menu "$window_id" Down Down Down Down Return
    sleep 1
    answer_dialog save "$work/linux window map.bmp"
    if wait_for 30 test -f "$work/linux window map.bmp"; then
      check "... and the Linux build's window writes it too" cmp "$work/linux window map.bmp" "$work/linux-map.bmp"
    else
      fail "Save As Map of the Linux window wrote no file"
    fi
    exit_window
  fi
  launcher=wine
  unset QT_QPA_PLATFORM XDG_CONFIG_HOME
fi

# The settings file is named after the program file: its name minus the last three characters, plus "ini".
cp "$program_folder/tesselvar.exe" "$program_folder/island.exe"
printf '[Games]\r\nOther Island=@DEMO_DIR@\r\n[Other Island]\r\nTileSize=16\r\n' >"$program_folder/island.ini"
start_window "$program_folder/island.exe" "Tesselvar 0.2 - Other Island Mode"
if [ -n "$window_id" ]; then
  exit_window
  check "island.exe writes island.ini at exit" grep -q $'^MapWidth=0\r$' "$program_folder/island.ini"
  check "... and no island.exe.ini" test ! -e "$program_folder/island.exe.ini"
fi

# ---- The command line ----
# `both ARGS...` runs tesselvar-convert with the same arguments in $work/linux (the Linux build) and in
# $work/windows (tesselvar-convert.exe under Wine), each folder holding a copy of the demo folder and games.ini
# whose games' folder is the relative "demo"; it checks that exit status and standard output agree (the
# Windows output with its CR removed). `same_files FILE...` then checks that each file is the same in both.
for side in linux windows; do
  mkdir -p "$work/$side"
  cp -r "$root/demo" "$work/$side/demo"
  sed 's/@DEMO_DIR@/demo/g; s/\r$//; s/$/\r/' demo/tesselvar.ini >"$work/$side/games.ini"
done
windows_convert=$program_folder/tesselvar-convert.exe
both() {
  local linux_status=0 windows_status=0
  (cd "$work/linux" && "$linux_convert" "$@" >stdout.txt 2>stderr.txt) || linux_status=$?
  (cd "$work/windows" && wine "$windows_convert" "$@" >stdout.txt 2>stderr.txt) || windows_status=$?
  sed -i 's/\r$//' "$work/windows/stdout.txt" "$work/windows/stderr.txt"
  if [ "$linux_status" = "$windows_status" ] && cmp -s "$work/linux/stdout.txt" "$work/windows/stdout.txt"; then
    pass "tesselvar-convert $* (status $linux_status)"
  else
    fail "tesselvar-convert $*: status $linux_status on Linux, $windows_status under Wine"
    diff "$work/linux/stdout.txt" "$work/windows/stdout.txt" || true
    cat "$work/windows/stderr.txt"
  fi
}
same_files() {
  local file
  for file in "$@"; do
    check "same $file" cmp "$work/linux/$file" "$work/windows/$file"
  done
}

both --settings games.ini games
both --settings games.ini --game "Demo Island" tiles-to-map demo/tiles.bmp island.bmp
both --settings games.ini --game "Demo Island" map-to-tiles island.bmp tiles-back.bmp
both --settings games.ini --game "demo island sequential" tiles-to-map demo/tiles_sequential.bmp island-seq.bmp
both --settings games.ini --game "Demo Island Sequential" map-to-tiles island-seq.bmp tiles-seq-back.bmp
same_files island.bmp tiles-back.bmp island-seq.bmp tiles-seq-back.bmp
# PNG maps: written and read by the static libspng with zlib, the same bytes as the Linux build's.
both --settings games.ini --game "Demo Island" tiles-to-map demo/tiles.bmp island.png
both --settings games.ini --game "Demo Island" map-to-tiles island.png tiles-png-back.bmp
same_files island.png tiles-png-back.bmp
both --settings games.ini --game "No Such Game" tiles-to-map demo/tiles.bmp never.bmp
both --settings games.ini --game "Demo Island" tiles-to-map missing.bmp never.bmp

# Share modes: the index table is read while another program holds it open for writing.
x86_64-w64-mingw32-gcc-posix -O2 -o "$work/hold_open.exe" tests/wine/hold_open.c
hold() {  # hold shared|exclusive COMMAND...: runs the command while hold_open.exe holds the index table
  local mode=$1
  shift
  rm -f "$work/release" "$work/hold.txt"
  local holder
  (cd "$work/windows" && exec wine "$work/hold_open.exe" 'demo\map\index.tbl' "$mode" "$(windows_path "$work/release")" \
    >"$work/hold.txt" 2>&1) &
  holder=$!
  if wait_for 30 grep -qs open "$work/hold.txt"; then
    "$@"
  else
    fail "hold_open.exe did not open the index table: $(cat "$work/hold.txt")"
  fi
  touch "$work/release"
  wait "$holder" || true
}
held_run() {
  (cd "$work/windows" && wine "$windows_convert" --settings games.ini --game "Demo Island" tiles-to-map demo/tiles.bmp "$1" \
    >stdout.txt 2>stderr.txt)
}
hold shared check "the index table is read while another program writes to it" held_run shared.bmp
check "... giving the same map" cmp "$work/windows/shared.bmp" "$work/linux/island.bmp"
hold exclusive check "an exclusively held index table fails" eval '! held_run exclusive.bmp'
check "... with the sharing violation's number" grep -q "I/O error 32" "$work/windows/stderr.txt"

# ---- Checks added by other work ----
for extra in tests/wine/*.sh; do
  [ -f "$extra" ] || continue
  echo "-- $extra"
  # shellcheck source=/dev/null
  source "$extra"
done

if ((failures)); then
  echo "Wine tests: $failures failed"
  exit 1
fi
echo "Wine tests: all passed"
