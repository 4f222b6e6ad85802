#!/usr/bin/env bash
# Installs the Debian package as a user would and takes it away again (root or sudo; changes this machine):
#   bash scripts/package-install-test.sh build-package/tesselvar_<version>_<arch>.deb
# apt-get install ./the.deb; the menu entry's command started under Xvfb, its title read from the X server and
# a screenshot kept (TESSELVAR_PACKAGE_SCREENSHOT=FILE.png); the demo converted by the installed tesselvar-convert
# from the user's own settings file, made on first use; apt-get remove; then nothing of the package is left, and
# the user's files are.
set -euo pipefail
deb=$(realpath "$1")
if [ -z "${TESSELVAR_PACKAGE_DISPLAY:-}" ]; then  # a display of our own, for the whole run
  exec env TESSELVAR_PACKAGE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" bash "$0" "$deb"
fi
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
failures=0
pass() { echo "ok: $*"; }
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
if dpkg-query -W -f='${Status}' tesselvar 2>/dev/null | grep -q "install ok installed"; then
  echo "tesselvar is installed on this machine already; the test would take it away" >&2
  exit 1
fi

# A user of our own: HOME and the configuration folder in a temporary folder.
user_home=$(mktemp -d)
trap 'rm -rf "$user_home"' EXIT
export HOME=$user_home XDG_CONFIG_HOME=$user_home/.config

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 "$deb" >/dev/null
check "apt-get install ./$(basename "$deb")" dpkg-query -W tesselvar
files=$(dpkg -L tesselvar)

# The menu entry's command as "Open with" runs it, on the demo tileset: %f is the file.
entry=/usr/share/applications/org.tesselvar.Tesselvar.desktop
demo_tiles=/usr/share/tesselvar/demo/tiles.bmp
command=$(sed -n 's/^Exec=//p' "$entry" | sed "s|%f|$demo_tiles|")
check "the menu entry's command is \"$command\"" test "$command" = "tesselvar $demo_tiles"
title_shown() { [ -n "$(xdotool search --onlyvisible --name '^Tesselvar 0\.2 - Demo Island Mode$' 2>/dev/null)" ]; }
start_window() {
  (cd "$HOME" && QT_QPA_PLATFORM=xcb exec $command >"$HOME/window.log" 2>&1) &
  local window_pid=$! i
  for ((i = 0; i < 150; i++)); do
    title_shown && break
    sleep 0.2
  done
  if title_shown; then
    pass "the installed window shows \"Tesselvar 0.2 - Demo Island Mode\" (the demo from the user's settings)"
    if [ -n "${TESSELVAR_PACKAGE_SCREENSHOT:-}" ]; then
      sleep 1
      import -window root "$TESSELVAR_PACKAGE_SCREENSHOT" 2>/dev/null ||
        /usr/bin/python3 -c 'import sys; from PIL import ImageGrab; ImageGrab.grab().save(sys.argv[1])' "$TESSELVAR_PACKAGE_SCREENSHOT"
    fi
    xdotool windowfocus "$(xdotool search --onlyvisible --name '^Tesselvar 0\.2' | head -n 1)" 2>/dev/null
    sleep 0.3
    xdotool key ctrl+q  # File > Exit
  else
    fail "no window titled \"Tesselvar 0.2 - Demo Island Mode\" within 30 s: $(cat "$HOME/window.log")"
  fi
  for ((i = 0; i < 50; i++)); do
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$window_pid" 2>/dev/null; then
    fail "the window did not close on Ctrl+Q"
    kill "$window_pid" 2>/dev/null || true
  fi
  wait "$window_pid" 2>/dev/null || true
}
start_window
recent_tileset() {  # Recent Files' first entry is the demo tileset, opened as a tileset
  local preferences=$XDG_CONFIG_HOME/tesselvar/window.ini
  grep -qxF "1\\file=$demo_tiles" "$preferences" && grep -qxF '1\tileset=true' "$preferences"
}
check "the file it was given opened as the demo's tileset (its Recent Files entry)" recent_tileset
check "the user's settings file was made from the installed default" \
  grep -qx "Demo Island=/usr/share/tesselvar/demo" "$XDG_CONFIG_HOME/tesselvar/tesselvar.ini"

(cd "$HOME" && tesselvar-convert --game "Demo Island" tiles-to-map /usr/share/tesselvar/demo/tiles.bmp island.png)
check "the installed tesselvar-convert converts the demo" test -s "$HOME/island.png"
(cd "$HOME" && tesselvar-convert --game "Demo Island" map-to-tiles island.png tiles.bmp &&
  tesselvar-convert --game "Demo Island" tiles-to-map tiles.bmp again.png)
check "... and back: the tileset cut from it gives the same map" cmp "$HOME/again.png" "$HOME/island.png"
check "man tesselvar-convert" test -s /usr/share/man/man1/tesselvar-convert.1.gz

DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq -o DPkg::Lock::Timeout=600 tesselvar >/dev/null
check "apt-get remove tesselvar" eval '! dpkg-query -W -f="\${Status}" tesselvar 2>/dev/null | grep -q "install ok installed"'
left=$(while IFS= read -r path; do if [ -f "$path" ] || [ -L "$path" ]; then echo "$path"; fi; done <<<"$files")
check "no file of the package is left" test -z "$left"
check "no folder of its own is left" test ! -e /usr/share/tesselvar -a ! -e /usr/share/doc/tesselvar
check "the user's own files stay" test -s "$XDG_CONFIG_HOME/tesselvar/tesselvar.ini" -a -s "$HOME/island.png"

if ((failures)); then
  echo "Package install test: $failures failed"
  exit 1
fi
echo "Package install test: all passed"
