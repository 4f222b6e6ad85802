# The installer (scripts/windows.sh, NSIS) in a fresh Wine prefix: a silent install (/S) for the current user, the
# Start menu entry, the uninstaller's and "Open with" registry entries; the installed window starts with the demo
# game from the user's own settings file (%APPDATA%\Tesselvar\tesselvar.ini, made from the installed default); the
# installed tesselvar-convert.exe converts the demo; a silent uninstall leaves no file of the installation, and
# the user's own files.
setup=$(ls "$out"/tesselvar-*-windows-x64-setup.exe 2>/dev/null | tail -n 1)
if [ -z "$setup" ]; then
  fail "no installer in $out: run scripts/windows.sh first"
else
  saved_prefix=$WINEPREFIX
  wineserver -k >/dev/null 2>&1 || true
  export WINEPREFIX=$out/wineprefix-installer
  rm -rf "$WINEPREFIX"
  wine wineboot -i >/dev/null 2>&1
  timeout 120 wineserver -w || true
  drive_c=$WINEPREFIX/drive_c
  files_of_prefix() { (cd "$drive_c" && find . \( -type f -o -type l \) | grep -v '/Temp/' | sort); }
  before_install=$(files_of_prefix)
  windows_folder() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }  # windows_folder APPDATA

  timeout 300 wine "$setup" /S || fail "the installer ended with status $?"
  timeout 120 wineserver -w || true
  installed_windows=$(windows_folder LOCALAPPDATA)\\Programs\\Tesselvar
  installed=$(winepath -u "$installed_windows")
  start_menu=$(winepath -u "$(windows_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
  user_settings=$(winepath -u "$(windows_folder APPDATA)\\Tesselvar\\tesselvar.ini")
  check "the installer (/S) puts both programs under %LOCALAPPDATA%\\Programs\\Tesselvar" \
    test -f "$installed/bin/tesselvar.exe" -a -f "$installed/bin/tesselvar-convert.exe"
  check "... the demo and the default settings in share\\tesselvar, none beside the programs" \
    test -f "$installed/share/tesselvar/demo/tiles.bmp" -a -f "$installed/share/tesselvar/tesselvar.ini" \
    -a ! -e "$installed/bin/tesselvar.ini"
  check "... a Start menu entry" test -f "$start_menu/Tesselvar.lnk"
  check "... an uninstaller, listed under the user's programs" \
    eval 'wine reg query "HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tesselvar" /v QuietUninstallString >/dev/null'
  check "... \"Open with\" for BMP and PNG" \
    eval 'wine reg query "HKCU\Software\Classes\.bmp\OpenWithProgids" /v Tesselvar.Picture >/dev/null &&
      wine reg query "HKCU\Software\Classes\.png\OpenWithProgids" /v Tesselvar.Picture >/dev/null &&
      wine reg query "HKCU\Software\Classes\Tesselvar.Picture\shell\open\command" >/dev/null'

  start_window "$installed/bin/tesselvar.exe" "Tesselvar 0.2 - Demo Island Mode"
  [ -n "$window_id" ] && exit_window
  check "the first start made the user's settings file with the installed demo folder" \
    grep -qixF "Demo Island=$installed_windows\\share\\tesselvar\\demo"$'\r' "$user_settings"
  (cd "$work" && wine "$installed/bin/tesselvar-convert.exe" --game "Demo Island" tiles-to-map \
    "$(windows_path "$installed/share/tesselvar/demo/tiles.bmp")" installed-map.bmp >/dev/null 2>&1) || true
  check "the installed tesselvar-convert.exe converts the demo as the Linux build does" \
    cmp "$work/installed-map.bmp" "$work/linux-map.bmp"

  timeout 300 wine "$installed/uninstall.exe" /S || fail "the uninstaller ended with status $?"
  timeout 120 wineserver -w || true  # it runs on from a copy of itself
  check "the silent uninstall (/S) removes the installation folder" test ! -e "$installed"
  check "... and the Start menu entry" test ! -e "$start_menu/Tesselvar.lnk"
  check "... and its registry entries" \
    eval '! wine reg query "HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tesselvar" >/dev/null 2>&1 &&
      ! wine reg query "HKCU\Software\Classes\Tesselvar.Picture" >/dev/null 2>&1'
  # Files the prefix gained: only the user's own (settings, the window's preferences) may stay.
  left=$(comm -13 <(echo "$before_install") <(files_of_prefix) | grep -iv '/AppData/Roaming/Tesselvar/' |
    grep -v '\.reg$' || true)
  check "... and leaves no file of the installation${left:+ (left: $left)}" test -z "$left"
  check "... but the user's own settings file" test -s "$user_settings"

  wineserver -k >/dev/null 2>&1 || true
  export WINEPREFIX=$saved_prefix
fi
