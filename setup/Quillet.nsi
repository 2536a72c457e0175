; QuilletSetup.exe: installs Quillet for every user of a 64-bit Windows, and removes it again.
;
; The build (setup/CMakeLists.txt) defines:
;   VERSION               the product's version, x.y.z
;   OUTFILE               the setup program to write
;   PACKAGED              an include with the macro ForEachPackagedProgram (NAME, SOURCE)
;   NEXINST_DLL           the packaged Nexinst.dll, which Setup also calls
;   PLAYER                only when the player is packaged: its file name
;   MANUAL_PDF            the manual
;   ICON                  the program's icon
;   HARDWARE_ID           the recorder's USB hardware id
;   WINDOWS_BUSY_SECONDS  how long to wait for Windows to finish installing devices
;   DRIVER_DIR, DRIVER_INF, DRIVER_SECTION
;                         only with a driver package: its folder, its INF's name in it and the
;                         INF's install section
;
; Exit codes: 0 done; 1 cancelled by the user; 2 refused (Windows busy, Quillet running);
; 3 installed, but Windows did not install the recorder's driver.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include "${PACKAGED}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet"
!define SETTINGS_KEY "Software\Torvane\Download Manager"
!define PROG_ID "Quillet.Recording"
!define UNINSTALLER "Uninstall.exe"
!define MANUAL "SoftwareManual.pdf"
!define MENU_FOLDER "$SMPROGRAMS\Quillet"
!define PROGRAM_LINK "${MENU_FOLDER}\Quillet.lnk"
!define PLAYER_LINK "${MENU_FOLDER}\Quillet Player.lnk"
!define MANUAL_LINK "${MENU_FOLDER}\Quillet Manual.lnk"
!define EXIT_REFUSED 2
!define EXIT_NO_DRIVER 3

Name "Quillet ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quillet"
; An upgrade goes where the first install went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" InstallLocation
BrandingText "Quillet ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "Quillet"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "Quillet Setup"
VIAddVersionKey CompanyName "Torvane"
VIAddVersionKey LegalCopyright "Copyright (C) 2026 Torvane"

Var RecorderNote

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Quillet ${VERSION} is installed.$\r$\n$\r$\n$RecorderNote"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Quillet.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Quillet"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\${MANUAL}"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the manual"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_TEXT_TOP "Your recordings are never removed. Your settings stay unless you tick them."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE English

; A program or library that a running process has loaded cannot be opened for writing, so this
; finds Quillet or its player running from the folder whatever their window shows.
!macro FindProgramInUse NAME SOURCE
  ${If} $0 == ""
  ${AndIf} ${FileExists} "$INSTDIR\${NAME}"
    ClearErrors
    FileOpen $1 "$INSTDIR\${NAME}" a
    ${If} ${Errors}
      StrCpy $0 "${NAME}"
    ${Else}
      FileClose $1
    ${EndIf}
  ${EndIf}
!macroend

!macro RefuseWhileRunning UN
  Function ${UN}RefuseWhileRunning
    ${Do}
      StrCpy $0 ""
      !insertmacro ForEachPackagedProgram FindProgramInUse
      ${If} $0 == ""
        Return
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Quillet or its player is running ($INSTDIR\$0 is in use).$\r$\nClose it, then press Retry." \
        /SD IDCANCEL IDRETRY retry
      SetErrorLevel ${EXIT_REFUSED}
      Abort "Quillet or its player is running: nothing was changed."
      retry:
    ${Loop}
  FunctionEnd
!macroend
!insertmacro RefuseWhileRunning ""
!insertmacro RefuseWhileRunning "un."

!macro InstallProgram NAME SOURCE
  File "/oname=${NAME}" "${SOURCE}"
!macroend

!macro RemoveProgram NAME SOURCE
  Delete "$INSTDIR\${NAME}"
!macroend

; Nexinst.dll, run from the setup program's own temporary folder (never found by name, so no
; other copy can stand in for it) and unloaded after each call, so that folder can go at the end.
!define NEXINST "$PLUGINSDIR\Nexinst.dll"

; Setup does not start while Windows installs a device: two driver installs at once can fail.
Function WaitForWindowsDeviceInstallations
  StrCpy $1 0
  ${Do}
    System::Call "${NEXINST}::CheckForInProgressInstallations() i .r0 ?u"
    ${If} $0 == "error"
      MessageBox MB_OK|MB_ICONSTOP "Setup could not load its helper Nexinst.dll." /SD IDOK
      SetErrorLevel ${EXIT_REFUSED}
      Quit
    ${ElseIf} $0 = 0
      ${Break}
    ${ElseIf} $1 >= ${WINDOWS_BUSY_SECONDS}
      Banner::destroy
      MessageBox MB_OK|MB_ICONINFORMATION \
        "Windows is still installing a device.$\r$\nPlease start Setup again once Windows has finished." \
        /SD IDOK
      SetErrorLevel ${EXIT_REFUSED}
      Quit
    ${EndIf}
    ${If} $1 = 0
    ${AndIfNot} ${Silent}
      Banner::show "Windows is installing a device. Setup starts when it has finished."
    ${EndIf}
    Sleep 1000
    IntOp $1 $1 + 1
  ${Loop}
  Banner::destroy
FunctionEnd

Function .onInit
  SetShellVarContext all
  SetRegView 64
  InitPluginsDir
  File "/oname=${NEXINST}" "${NEXINST_DLL}"
  Call WaitForWindowsDeviceInstallations
FunctionEnd

Function AddShortcuts
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${PROGRAM_LINK}" "$INSTDIR\Quillet.exe"
  !ifdef PLAYER
    CreateShortcut "${PLAYER_LINK}" "$INSTDIR\${PLAYER}"
  !endif
  CreateShortcut "${MANUAL_LINK}" "$INSTDIR\${MANUAL}"
FunctionEnd

Function AddUninstallEntry
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "Quillet"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "Torvane"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\Quillet.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize $0
FunctionEnd

!define NotifyAssociationsChanged `System::Call "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"`

!ifdef PLAYER
  Function AssociateRecordings
    WriteRegStr HKLM "Software\Classes\.qwf" "" "${PROG_ID}"
    WriteRegStr HKLM "Software\Classes\${PROG_ID}" "" "Quillet recording"
    WriteRegStr HKLM "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\Quillet.exe,0"
    WriteRegStr HKLM "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\${PLAYER}" "%1"'
    ${NotifyAssociationsChanged}
  FunctionEnd
!endif

!ifdef DRIVER_INF
  Function InstallRecorderDriver
    SetOutPath "$INSTDIR\Driver"
    File /r "${DRIVER_DIR}\*"
    SetOutPath "$INSTDIR"
    StrCpy $2 "$INSTDIR\Driver\${DRIVER_INF}"
    StrCpy $3 "${HARDWARE_ID}"
    StrCpy $4 "${DRIVER_SECTION}"
    System::Call "${NEXINST}::InstallDevice(m r2, m r3, m r4, p $HWNDPARENT) i .r0 ?eu"
    Pop $1
    ${If} $0 <> 1
      MessageBox MB_OK|MB_ICONEXCLAMATION "Windows did not install the recorder's driver (error $1).$\r$\nQuillet is installed: connect the recorder and start Setup again, or install the driver from $INSTDIR\Driver with the Device Manager." /SD IDOK
      SetErrorLevel ${EXIT_NO_DRIVER}
    ${EndIf}
  FunctionEnd
!endif

Function NoteRecorder
  StrCpy $2 "${HARDWARE_ID}"
  System::Call "${NEXINST}::FindDevice(m r2) i .r0 ?u"
  ${If} $0 = 1
    StrCpy $RecorderNote "The recorder is connected: start Quillet to get your recordings."
  ${Else}
    StrCpy $RecorderNote "Connect the recorder with its USB cable, then start Quillet."
  ${EndIf}
  DetailPrint "$RecorderNote"
FunctionEnd

Section "Quillet"
  SectionIn RO
  Call RefuseWhileRunning
  SetOutPath "$INSTDIR"
  !insertmacro ForEachPackagedProgram InstallProgram
  File "/oname=${MANUAL}" "${MANUAL_PDF}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  Call AddShortcuts
  !ifdef PLAYER
    Call AssociateRecordings
  !endif
  Call AddUninstallEntry
  !ifdef DRIVER_INF
    Call InstallRecorderDriver
  !endif
  Call NoteRecorder
SectionEnd

; Only what Setup made: .qwf stays with whichever program took it over since.
Function un.DissociateRecordings
  ReadRegStr $0 HKLM "Software\Classes\.qwf" ""
  ${If} $0 == "${PROG_ID}"
    DeleteRegValue HKLM "Software\Classes\.qwf" ""
    DeleteRegKey /ifempty HKLM "Software\Classes\.qwf"
  ${EndIf}
  DeleteRegKey HKLM "Software\Classes\${PROG_ID}"
  ${NotifyAssociationsChanged}
FunctionEnd

Section "un.Quillet"
  SectionIn RO
  Call un.RefuseWhileRunning
  Call un.DissociateRecordings
  Delete "${PROGRAM_LINK}"
  Delete "${PLAYER_LINK}"
  Delete "${MANUAL_LINK}"
  RMDir "${MENU_FOLDER}"
  !insertmacro ForEachPackagedProgram RemoveProgram
  Delete "$INSTDIR\${MANUAL}"
  RMDir /r "$INSTDIR\Driver"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when empty: the folder may hold files of the user's own.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.Your settings" UnSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Torvane"
SectionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
  ; /RemoveSettings: the choice of the components page, for a silent uninstall.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/RemoveSettings" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSettings}
  ${EndIf}
FunctionEnd

; Windows removes the uninstaller's temporary copy at the next restart, but NSIS asks for its
; folder to go before the copy in it, which leaves the folder behind: the copy and then its folder
; are asked for here first.
Function un.onUninstSuccess
  ${If} "$EXEDIR" != "$INSTDIR"
    Delete /REBOOTOK "$EXEPATH"
    RMDir /REBOOTOK "$EXEDIR"
  ${EndIf}
FunctionEnd
