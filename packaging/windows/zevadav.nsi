; The Windows setup of Zevadav, made by scripts/windows-build.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=x.y.z -DSTAGE=<install tree> -DICON=<zevadav.ico>
;            -DWELCOME=<setup-welcome.bmp> -DHEADER=<setup-header.bmp>
;            -DLICENCE=<licence.txt> -DOUTFILE=<setup.exe> zevadav.nsi
; (the pictures are drawn by the Windows build from the program's icon: cmake/WindowsSetup.cmake)
; Installs for the current user only, without administrator rights (the user's Programs folder, his
; Start menu, an uninstaller listed under his name in "Programs and Features"), or for every user, with
; administrator rights (Program Files, the common Start menu, the two carried faces in the system's font
; folder). A user without administrator rights is not asked: the setup installs for him. An administrator
; confirms the setup's start (UAC) and chooses on a page of its own; installing for every user is the
; default for him.
;   /S               silent: for every user where the rights allow it, else for the current user
;   /S /CURRENTUSER  silent, for the current user only
;   /S /ALLUSERS     silent, for every user (exit code 740 without administrator rights)
;   /D=C:\Folder     another folder (the last argument)
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define APPNAME "ЗЕЛТ Zevadav"
!define COMPANY "Zevadav developers"
!define COPYRIGHT "Copyright (C) 2026 Zevadav developers"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zevadav"
!define FONTSKEY "Software\Microsoft\Windows NT\CurrentVersion\Fonts"

; Where the previous install went (HKLM or HKCU) decides the mode of the uninstaller and the default of
; the next setup.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Zevadav"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTKEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTKEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODEPAGE_SHOWUSERNAME
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "У вашей учётной записи нет прав администратора, нужных для установки ${APPNAME} для всех пользователей компьютера. Программу можно установить только для вас."
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

Name "${APPNAME} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "Zevadav ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The program's own picture and name beside the welcome and finish pages (164 x 314) and in the other
; pages' header (150 x 57), in place of NSIS's.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WELCOME}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER}"
!define MUI_HEADERIMAGE_UNBITMAP "${HEADER}"
; The licence informs; the GPL asks nobody to accept it before using the program.
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Программа распространяется на условиях GNU GPL 3. $_CLICK"
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Запустить ${APPNAME}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartAsUser
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

; What Explorer shows in the setup's properties.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${APPNAME}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка ${APPNAME}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "OriginalFilename" "zevadav-setup-${VERSION}.exe"

Function .onInit
    ; Asked silently for every user without the rights for it: the exit code says so, where a message
    ; box would wait for a person who is not there.
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/ALLUSERS" $R1
    ${IfNot} ${Errors}
    ${AndIf} ${Silent}
        UserInfo::GetAccountType
        Pop $R2
        ${If} $R2 != "Admin"
        ${AndIf} $R2 != "Power"
            SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
            Quit
        ${EndIf}
    ${EndIf}
    !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

; The finish page starts the program as the user who runs the setup. An administrator's setup runs
; elevated: the program is then started by the shell, which runs as the user, so that it does not run
; with the setup's rights (its settings and journal would otherwise go where the user's program later
; does not look, and the program would be closed to the user's other programs).
Function StartAsUser
    ${If} $MultiUser.Privileges == "Admin"
    ${OrIf} $MultiUser.Privileges == "Power"
        Exec '"$WINDIR\explorer.exe" "$INSTDIR\zevadav.exe"'
    ${Else}
        Exec '"$INSTDIR\zevadav.exe"'
    ${EndIf}
FunctionEnd

; A face for every user: the file in the system's font folder, its value under the machine's font key,
; and the running session told. A face already there is left as it is (and not removed later).
!macro InstallFont FILE FACE
    ${IfNot} ${FileExists} "$FONTS\${FILE}"
        CopyFiles /SILENT "$INSTDIR\fonts\${FILE}" "$FONTS\${FILE}"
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
    ; MultiUser has set the shell's context: the common or the user's Start menu, HKLM or HKCU (SHCTX).
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The program draws with the faces in its folder whoever runs it; for every user the two carried
    ; faces go into the system too, as the first versions of the program put them there.
    ${If} $MultiUser.InstallMode == "AllUsers"
        !insertmacro InstallFont "GOST_type_A.TTF" "GOST type A"
        !insertmacro InstallFont "Digirtu_.ttf" "Digital Readout Thick Upright"
        SendMessage ${HWND_BROADCAST} ${WM_FONTCHANGE} 0 0 /TIMEOUT=2000
    ${EndIf}

    CreateShortcut "$SMPROGRAMS\${APPNAME}.lnk" "$INSTDIR\zevadav.exe" "" "$INSTDIR\zevadav.exe" 0

    WriteRegStr SHCTX "${UNINSTKEY}" "DisplayName" "${APPNAME}"
    WriteRegStr SHCTX "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTKEY}" "Publisher" "${COMPANY}"
    WriteRegStr SHCTX "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\zevadav.exe,0"
    WriteRegStr SHCTX "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
    ${If} $MultiUser.InstallMode == "AllUsers"
        WriteRegStr SHCTX "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /ALLUSERS'
        WriteRegStr SHCTX "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S /ALLUSERS'
    ${Else}
        WriteRegStr SHCTX "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /CURRENTUSER'
        WriteRegStr SHCTX "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S /CURRENTUSER'
    ${EndIf}
    WriteRegDWORD SHCTX "${UNINSTKEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTKEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD SHCTX "${UNINSTKEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${APPNAME}.lnk"
    ${If} $MultiUser.InstallMode == "AllUsers"
        !insertmacro RemoveFont "GOST_type_A.TTF"
        !insertmacro RemoveFont "Digirtu_.ttf"
        SendMessage ${HWND_BROADCAST} ${WM_FONTCHANGE} 0 0 /TIMEOUT=2000
    ${EndIf}
    ; Only what the setup put there: the protocols in the user's Documents, the journal and the settings
    ; stay.
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\imageformats"
    RMDir /r "$INSTDIR\translations"
    RMDir /r "$INSTDIR\licenses"
    RMDir /r "$INSTDIR\fonts"
    RMDir /r "$INSTDIR\norms"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\zevadav.exe"
    Delete "$INSTDIR\zevadav-journal.exe"
    Delete "$INSTDIR\qt.conf"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The user's Programs folder, if the setup was the first to make it and nothing else is in it.
    ${If} $MultiUser.InstallMode == "CurrentUser"
        RMDir "$LOCALAPPDATA\Programs"
    ${EndIf}
    DeleteRegKey SHCTX "${UNINSTKEY}"
SectionEnd
