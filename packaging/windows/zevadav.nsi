; The Windows setup of Zevadav, made by scripts/windows-build.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=x.y.z -DSTAGE=<install tree> -DICON=<zevadav.ico>
;            -DOUTFILE=<setup.exe> zevadav.nsi
; Installs for every user into Program Files (administrator rights, asked for by the setup), with a
; Start-menu entry, the two faces in the system's font folder, and an uninstaller listed in "Programs and
; Features". /S installs silently, /D=<folder> elsewhere.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define APPNAME "ЗЕЛТ Zevadav"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zevadav"
!define FONTSKEY "Software\Microsoft\Windows NT\CurrentVersion\Fonts"

Name "${APPNAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Zevadav"
InstallDirRegKey HKLM "${UNINSTKEY}" "InstallLocation"
BrandingText "Zevadav ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

; A face for every user: the file in the system's font folder, its value under the machine's font key,
; and the running session told. A face already there is left as it is (and not removed later).
!macro InstallFont FILE FACE
    ${IfNot} ${FileExists} "$FONTS\${FILE}"
        File "/oname=$FONTS\${FILE}" "${STAGE}\fonts\${FILE}"
        WriteRegStr HKLM "${FONTSKEY}" "${FACE} (TrueType)" "${FILE}"
        System::Call "gdi32::AddFontResourceW(w '$FONTS\${FILE}') i"
        WriteRegStr HKLM "${UNINSTKEY}" "Font ${FILE}" "${FACE}"
    ${EndIf}
!macroend

!macro RemoveFont FILE
    ReadRegStr $0 HKLM "${UNINSTKEY}" "Font ${FILE}"
    ${If} $0 != ""
        System::Call "gdi32::RemoveFontResourceW(w '$FONTS\${FILE}') i"
        DeleteRegValue HKLM "${FONTSKEY}" "$0 (TrueType)"
        Delete /REBOOTOK "$FONTS\${FILE}"
    ${EndIf}
!macroend

Section "Zevadav"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File /r /x fonts "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    !insertmacro InstallFont "GOST_type_A.TTF" "GOST type A"
    !insertmacro InstallFont "Digirtu_.ttf" "Digital Readout Thick Upright"
    SendMessage ${HWND_BROADCAST} ${WM_FONTCHANGE} 0 0 /TIMEOUT=2000

    CreateShortcut "$SMPROGRAMS\${APPNAME}.lnk" "$INSTDIR\zevadav.exe" "" "$INSTDIR\zevadav.exe" 0

    WriteRegStr HKLM "${UNINSTKEY}" "DisplayName" "${APPNAME}"
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTKEY}" "Publisher" "Zevadav developers"
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\zevadav.exe,0"
    WriteRegStr HKLM "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTKEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTKEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTKEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\${APPNAME}.lnk"
    !insertmacro RemoveFont "GOST_type_A.TTF"
    !insertmacro RemoveFont "Digirtu_.ttf"
    SendMessage ${HWND_BROADCAST} ${WM_FONTCHANGE} 0 0 /TIMEOUT=2000
    ; Only what the setup put there: the protocols in the user's Documents stay.
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\imageformats"
    RMDir /r "$INSTDIR\translations"
    RMDir /r "$INSTDIR\licenses"
    RMDir /r "$INSTDIR\norms"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\zevadav.exe"
    Delete "$INSTDIR\qt.conf"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTKEY}"
SectionEnd
