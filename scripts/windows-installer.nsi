; The Windows installer of Tesselvar, for the current user alone (no administrator rights), made by
; scripts/windows.sh with Debian's makensis:
;   makensis -DVERSION=0.2 -DSTAGE=<folder> -DOUTFILE=<setup.exe> -DICON=<tesselvar.ico> windows-installer.nsi
; STAGE holds what is installed: bin\ (both programs, their DLLs and Qt plugins) and share\tesselvar\ (the default
; settings file and the demo). Without a settings file beside the programs, they keep the user's settings in
; %APPDATA%\Tesselvar\tesselvar.ini, made from the default on first start; uninstalling leaves that file.
; /S installs and uninstalls silently, with every section chosen (the "Open with" entries too).
; A 64-bit installer, as the programs are (and as a 64-bit Wine runs it).
Target amd64-unicode
!include "MUI2.nsh"

!define APP "Tesselvar"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tesselvar"
!define PROGID "Tesselvar.Picture"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Tesselvar"
InstallDirRegKey HKCU "Software\Tesselvar" "InstallDir"
SetCompressor /SOLID lzma
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\tesselvar.exe"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Tesselvar" SecProgram
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*"
  File "/oname=tesselvar.ico" "${ICON}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Tesselvar.lnk" "$INSTDIR\bin\tesselvar.exe" "" "$INSTDIR\tesselvar.ico"
  WriteRegStr HKCU "Software\Tesselvar" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the Tesselvar developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tesselvar.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; "Open with" for BMP and PNG pictures; the pictures' own default program stays as it is.
Section "Open BMP and PNG pictures with Tesselvar" SecOpenWith
  WriteRegStr HKCU "Software\Classes\${PROGID}" "" "Picture for Tesselvar"
  WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\tesselvar.ico"
  WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\bin\tesselvar.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\.bmp\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKCU "Software\Classes\.png\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKCU "Software\Classes\Applications\tesselvar.exe\shell\open\command" "" '"$INSTDIR\bin\tesselvar.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\Applications\tesselvar.exe\SupportedTypes" ".bmp" ""
  WriteRegStr HKCU "Software\Classes\Applications\tesselvar.exe\SupportedTypes" ".png" ""
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "The window, tesselvar-convert, the demo game and a Start menu entry."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecOpenWith} "Lists Tesselvar under $\"Open with$\" for BMP and PNG pictures."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Tesselvar.lnk"
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share"
  Delete "$INSTDIR\tesselvar.ico"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegValue HKCU "Software\Classes\.bmp\OpenWithProgids" "${PROGID}"
  DeleteRegValue HKCU "Software\Classes\.png\OpenWithProgids" "${PROGID}"
  DeleteRegKey HKCU "Software\Classes\${PROGID}"
  DeleteRegKey HKCU "Software\Classes\Applications\tesselvar.exe"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Tesselvar"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
