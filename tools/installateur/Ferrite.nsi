; The Windows installer: puts the bundle into the system's VST3 folder
; (C:\Program Files\Common Files\VST3), where every host looks, and registers an
; uninstaller with Windows. Built by the `installateur` target of a Windows build:
;   makensis -DNOM=… -DVENDEUR=… -DVERSION=… -DSITE=… -DBUNDLE=<staged bundle> -DSORTIE=<exe> Ferrite.nsi
; Both run silently with /S.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define CLE_DESINSTALLATION "Software\Microsoft\Windows\CurrentVersion\Uninstall\${VENDEUR} ${NOM}"
!define DOSSIER_DESINSTALLATION "$PROGRAMFILES64\${VENDEUR}\${NOM}"

Name "${NOM} ${VERSION}"
OutFile "${SORTIE}"
InstallDir "$COMMONFILES64\VST3"
BrandingText "${VENDEUR} ${NOM} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${NOM}"
VIAddVersionKey "CompanyName" "${VENDEUR}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${NOM} VST3 installer"
VIAddVersionKey "LegalCopyright" "${VENDEUR}"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "${NOM}"
    SetRegView 64
    ; A bundle left by an earlier version goes first: no stale file stays inside.
    RMDir /r "$INSTDIR\${NOM}.vst3"
    SetOutPath "$INSTDIR"
    File /r "${BUNDLE}"
    CreateDirectory "$INSTDIR\${NOM}.vst3\Contents\Resources"

    CreateDirectory "${DOSSIER_DESINSTALLATION}"
    WriteUninstaller "${DOSSIER_DESINSTALLATION}\Uninstall.exe"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayName" "${NOM} (VST3)"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "Publisher" "${VENDEUR}"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "URLInfoAbout" "${SITE}"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "InstallLocation" "$INSTDIR\${NOM}.vst3"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "UninstallString" '"${DOSSIER_DESINSTALLATION}\Uninstall.exe"'
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "QuietUninstallString" '"${DOSSIER_DESINSTALLATION}\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "NoModify" 1
    WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetRegView 64
    ReadRegStr $0 HKLM "${CLE_DESINSTALLATION}" "InstallLocation"
    StrCmp $0 "" +2
    RMDir /r "$0"
    ; The VST3 folder is every plug-in's: it goes only when nothing else is left in it.
    RMDir "$COMMONFILES64\VST3"
    Delete "${DOSSIER_DESINSTALLATION}\Uninstall.exe"
    RMDir "${DOSSIER_DESINSTALLATION}"
    RMDir "$PROGRAMFILES64\${VENDEUR}"
    DeleteRegKey HKLM "${CLE_DESINSTALLATION}"
SectionEnd
