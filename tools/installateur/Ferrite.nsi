; The Windows installer: puts the bundle into the system's VST3 folder
; (C:\Program Files\Common Files\VST3), where every host looks, or into the folder the user
; chooses, and registers an uninstaller with Windows. Built by the `installateur` target of a
; Windows build:
;   makensis -DNOM=… -DVENDEUR=… -DVERSION=… -DSITE=… -DCOPYRIGHT=… -DLICENCE=<LICENSE>
;            -DBUNDLE=<staged bundle> -DSORTIE=<exe> Ferrite.nsi
; Pages: welcome, licence, destination, progress, finish. Both run silently with /S; /D=<folder>
; (last on the command line) puts the bundle into another folder.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define CLE_DESINSTALLATION "Software\Microsoft\Windows\CurrentVersion\Uninstall\${VENDEUR} ${NOM}"
!define DOSSIER_DESINSTALLATION "$PROGRAMFILES64\${VENDEUR}\${NOM}"
!define DESINSTALLATEUR "${DOSSIER_DESINSTALLATION}\Uninstall.exe"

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
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"

; Where the uninstaller found the bundle (the installer's choice, kept in the registry).
Var bundleInstalle

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "${NOM} ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "This installs ${NOM} ${VERSION} by ${VENDEUR}, analog multitrack tape as a 64-bit VST3 effect.$\r$\n$\r$\nClose your audio software before you go on: a host that has the plug-in loaded keeps its file in use.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!define MUI_LICENSEPAGE_TEXT_TOP "${NOM} is free software under the GNU General Public License, version 3."
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!define MUI_DIRECTORYPAGE_TEXT_TOP "The ${NOM}.vst3 bundle goes into the folder below. It is the VST3 folder every host looks in; if you keep plug-ins elsewhere, choose that folder, and tell your host to look there."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Folder of VST3 plug-ins"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "${NOM} ${VERSION} is installed in $INSTDIR\${NOM}.vst3.$\r$\n$\r$\nYour host finds it at its next plug-in scan. To remove it, use Windows' list of installed apps."
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "${NOM} ${VERSION} will be removed: the plug-in bundle $bundleInstalle, then this uninstaller, from the folder below."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Section "${NOM}"
    SetRegView 64
    ; A bundle left by an earlier version goes first: no stale file stays inside.
    RMDir /r "$INSTDIR\${NOM}.vst3"
    SetOutPath "$INSTDIR"
    File /r "${BUNDLE}"
    CreateDirectory "$INSTDIR\${NOM}.vst3\Contents\Resources"

    CreateDirectory "${DOSSIER_DESINSTALLATION}"
    WriteUninstaller "${DESINSTALLATEUR}"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayName" "${NOM} (VST3)"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayIcon" '"${DESINSTALLATEUR}",0'
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "Publisher" "${VENDEUR}"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "URLInfoAbout" "${SITE}"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "InstallLocation" "$INSTDIR\${NOM}.vst3"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "UninstallString" '"${DESINSTALLATEUR}"'
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "QuietUninstallString" '"${DESINSTALLATEUR}" /S'
    WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "NoModify" 1
    WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "NoRepair" 1
    ; In KiB, as "Apps" shows it: the bundle and the uninstaller.
    ${GetSize} "$INSTDIR\${NOM}.vst3" "/S=0K" $0 $1 $2
    ${GetSize} "${DOSSIER_DESINSTALLATION}" "/S=0K" $1 $2 $3
    IntOp $0 $0 + $1
    WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "EstimatedSize" $0
SectionEnd

Function un.onInit
    SetRegView 64
    ReadRegStr $bundleInstalle HKLM "${CLE_DESINSTALLATION}" "InstallLocation"
FunctionEnd

Section "Uninstall"
    SetRegView 64
    ${If} $bundleInstalle != ""
        RMDir /r "$bundleInstalle"
        ; The VST3 folder holds other plug-ins too: it goes only when nothing else is left in it.
        ${GetParent} "$bundleInstalle" $0
        RMDir "$0"
    ${EndIf}
    Delete "${DESINSTALLATEUR}"
    RMDir "${DOSSIER_DESINSTALLATION}"
    RMDir "$PROGRAMFILES64\${VENDEUR}"
    DeleteRegKey HKLM "${CLE_DESINSTALLATION}"
SectionEnd
