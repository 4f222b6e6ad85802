# File names beginning with "/" (as MSYS passes them) are file names under Windows too, not options.
slash_status=0
(cd "$work/windows" && wine "$windows_convert" --settings games.ini --game "Demo Island" tiles-to-map \
  "$work/windows/demo/tiles.bmp" "$work/windows/slash.bmp" >stdout.txt 2>stderr.txt) || slash_status=$?
check "file names beginning with / are file names (status $slash_status)" \
  cmp -s "$work/windows/slash.bmp" "$work/linux/island.bmp"
