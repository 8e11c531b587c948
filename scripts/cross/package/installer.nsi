; The per-user installer: into %LOCALAPPDATA%\Programs\scan-addressbook, without administrator
; rights, with a Start-menu shortcut and an uninstaller registered for the user, which also
; removes the program's settings of that user. `/S` installs and uninstalls silently. Built by
; scripts/cross/package.sh, which passes:
;   VERSION   the program's version (x.y.z)
;   LISTS     a folder with install.nsh and uninstall.nsh (exactly the stage's files and folders)
;             and installed-files.txt (the same, for the next version's installer)
;   SIZE_KB   the stage's size, for the list of installed programs
;   ICON      the program's icon (.ico), for the installer and the uninstaller too
;   OUTFILE   the installer to write
; A 64-bit installer for a 64-bit program: it runs wherever the program can.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define APP_NAME "Ricoh 이메일 스캔 주소록 등록기"
!define APP_ID "scan-addressbook"
!define APP_EXE "scan-addressbook.exe"
!define APP_PUBLISHER "scan-addressbook developers"
; The named mutex that a running program holds (src/platform/running_mark.h).
!define RUNNING_MARK "Local\scan-addressbook.running"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
; What the installed version put in the folder, one name inside it a line (UTF-16LE), a folder's
; with a trailing "\", files first and folders deepest first.
!define INSTALLED_FILES "installed-files.txt"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP_ID}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1042 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=1042 "FileDescription" "${APP_NAME} 설치"
VIAddVersionKey /LANG=1042 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1042 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1042 "LegalCopyright" "Copyright (C) scan-addressbook developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${APP_EXE}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Korean"

; Files in use would be left half replaced or half removed: while any copy of the program runs,
; the installer and the uninstaller stop before they touch anything. Silent (/S), they end with
; exit code 2 and no box.
!macro REFUSE_WHILE_RUNNING
  ; SYNCHRONIZE access is enough to learn that the mutex exists.
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MARK}") p .r0'
  ${If} $0 <> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_OK|MB_ICONSTOP "프로그램을 닫은 뒤 다시 시도하세요." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
!macroend

; The Start menu and the registry of this user, not of every user.
Function .onInit
  SetShellVarContext current
  !insertmacro REFUSE_WHILE_RUNNING
FunctionEnd

Function un.onInit
  SetShellVarContext current
  !insertmacro REFUSE_WHILE_RUNNING
FunctionEnd

; Whether the name on the stack stays inside the install folder ("1" or "0" back on the stack):
; not empty, not absolute ("\", "/"), no drive letter or stream (":"), no "..", none of the
; characters that Delete would take for wildcards (*?<>") or that no name holds (|).
Function IsNameInside
  Exch $0 ; the name
  Push $1 ; index
  Push $2 ; character
  Push $3 ; the one before it
  StrCpy $2 $0 1
  ${If} $0 == ""
  ${OrIf} $2 == "\"
  ${OrIf} $2 == "/"
    StrCpy $0 0
    Goto done
  ${EndIf}
  StrCpy $1 0
  StrCpy $3 ""
  next:
    StrCpy $2 $0 1 $1
    StrCmp $2 "" inside
    ${If} $2 == ":"
    ${OrIf} $2 == "*"
    ${OrIf} $2 == "?"
    ${OrIf} $2 == "<"
    ${OrIf} $2 == ">"
    ${OrIf} $2 == '"'
    ${OrIf} $2 == "|"
      StrCpy $0 0
      Goto done
    ${EndIf}
    ${If} $2 == "."
    ${AndIf} $3 == "."
      StrCpy $0 0
      Goto done
    ${EndIf}
    StrCpy $3 $2
    IntOp $1 $1 + 1
    Goto next
  inside:
  StrCpy $0 1
  done:
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; An upgrade: what the installed version listed goes first, so that a file this version no longer
; ships does not stay behind (and load into the new program). The list is a file in a folder the
; user can write to: a name that could lead outside the folder is skipped.
Function RemoveInstalledFiles
  Push $0 ; the list
  Push $1 ; a name
  Push $2
  ClearErrors
  FileOpen $0 "$INSTDIR\${INSTALLED_FILES}" r
  IfErrors no_list
  next:
    ClearErrors
    FileReadUTF16LE $0 $1
    IfErrors close
    ; The line's end.
    trim:
      StrCpy $2 $1 1 -1
      ${If} $2 == "$\r"
      ${OrIf} $2 == "$\n"
        StrCpy $1 $1 -1
        Goto trim
      ${EndIf}
    Push $1
    Call IsNameInside
    Pop $2
    ${If} $2 == 1
      StrCpy $2 $1 1 -1
      ${If} $2 == "\"
        StrCpy $1 $1 -1
        RMDir "$INSTDIR\$1"
      ${Else}
        Delete "$INSTDIR\$1"
      ${EndIf}
    ${EndIf}
    Goto next
  close:
  FileClose $0
  no_list:
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Section
  Call RemoveInstalledFiles
  !include "${LISTS}/install.nsh"
  ; Written last: an installation cut short keeps the old list, which the next try reads again.
  SetOutPath "$INSTDIR"
  File "${LISTS}/${INSTALLED_FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\${APP_EXE}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${APP_PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${APP_EXE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what was installed goes: a folder chosen by mistake (Documents, say) keeps everything else.
; What the program kept for this user goes too: the window's choices (the registry key of
; src/ui/window_settings.h) and the folder of the user's configuration with the confirmed
; certificates of HTTPS printers.
Section "Uninstall"
  !include "${LISTS}/uninstall.nsh"
  Delete "$INSTDIR\${INSTALLED_FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\${APP_ID}"
  RMDir /r "$APPDATA\${APP_ID}"
SectionEnd
