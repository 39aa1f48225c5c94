; The Windows installer: the program's folder (made by scripts/build-windows.sh) into
; Program Files, a Start-menu entry, the system-wide settings folder with an access list
; that only the administrators may write, and an uninstaller that leaves results and
; settings alone. Built with:
;   makensis -DDIST=<the folder> -DFILES=<its uninstall list> -DOUT=<setup.exe> -DICON=<icon>
;            VELK-Q12.nsi
; A 64-bit installer, as the program is (and as Wine without its 32-bit half runs).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"

!define PRODUCT "VELK-Q12"
!ifndef VERSION # given by scripts/build-windows.sh, from the project's version
!define VERSION "1.00"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "1.0.0.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "${PRODUCT} ${VERSION}: установка"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "© 2026 VELK"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "${PRODUCT}"
    SetOutPath "$INSTDIR"
    File /r "${DIST}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\VELKTarlen.exe" "" \
        "$INSTDIR\VELKTarlen.exe" 0
    ; The results window, the operator's.
    CreateShortcut "$SMPROGRAMS\${PRODUCT} — результаты.lnk" "$INSTDIR\VELKTarlen.exe" \
        "--results" "$INSTDIR\VELKTarlen.exe" 0
    ; The folder of the settings for all users: the administrators and the system write
    ; it, users read it (the program refuses a settings file others may change).
    CreateDirectory "$APPDATA\VELK"
    nsExec::Exec '"$SYSDIR\icacls.exe" "$APPDATA\VELK" /inheritance:r /grant:r \
        *S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX'
    Pop $0
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\VELKTarlen.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only the program's own folder goes: results, the journal, the spool and the settings
; (the users' and the system-wide ones) stay where they are.
; The files are named one by one (FILES, written with the folder), so that a folder
; chosen to install into that held other things keeps them.
Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT} — результаты.lnk"
    !include "${FILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
