; The benchmark's peer: the base installation's files put in place by an NSIS installer.
; makensis -DPAYLOAD=<folder of bench/make_real_payload.py> -DCOMPRESSOR=zlib|lzma
;          [-DSOLID] -DOUTFILE=<installer>
; The same job as ours: the archive's tree into the roaming application data folder, the
; two programs into Documents\Ludrin, the desktop shortcut, per user, then an uninstaller in
; the player folder and a per-user entry in the list of installed programs; the three codec
; installers travel in the installer as ours do, unused by this job. The uninstaller removes
; what ours removes.
Unicode true
Target amd64-unicode
!ifdef SOLID
SetCompressor /SOLID ${COMPRESSOR}
!else
SetCompressor ${COMPRESSOR}
!endif
RequestExecutionLevel user
Name "Ludrin"
OutFile "${OUTFILE}"
InstallDir "$DOCUMENTS\Ludrin"
ShowInstDetails nevershow
!define ENTRY "Software\Microsoft\Windows\CurrentVersion\Uninstall\LudrinNSIS"

; The first page is the window a user sees at start-up (the start-up figure's peer).
Page directory
Page instfiles

ReserveFile "${PAYLOAD}/LAVFilters-0.75.0-2.exe"
ReserveFile "${PAYLOAD}/ffdshow_rev4532_20140717_clsid.exe"
ReserveFile "${PAYLOAD}/AviSynth_260.exe"

Section
    SetOutPath "$APPDATA\brvdll"
    File /r "${PAYLOAD}/tree/brvdll/*"
    CreateDirectory "$APPDATA\brvdll\regset"
    SetOutPath "$DOCUMENTS\Ludrin"
    File "${PAYLOAD}/LUD.exe"
    File "${PAYLOAD}/Ludrin.exe"
    CreateShortcut "$DESKTOP\Ludrin 4.lnk" "$DOCUMENTS\Ludrin\LUD.exe"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    WriteRegStr HKCU "${ENTRY}" "DisplayVersion" "4.1.0.0"
    WriteRegStr HKCU "${ENTRY}" "Publisher" "Suite Brenvoss"
    WriteRegStr HKCU "${ENTRY}" "DisplayIcon" "$INSTDIR\Ludrin.exe,0"
    WriteRegStr HKCU "${ENTRY}" "InstallLocation" "$INSTDIR"
    WriteRegDWORD HKCU "${ENTRY}" "NoModify" 1
    WriteRegDWORD HKCU "${ENTRY}" "NoRepair" 1
    WriteRegStr HKCU "${ENTRY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${ENTRY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegStr HKCU "${ENTRY}" "DisplayName" "Ludrin (NSIS)"
SectionEnd

Section "Uninstall"
    Delete "$APPDATA\brvdll\regset\SettaggiLUD.ini"
    RMDir /r "$APPDATA\brvdll"
    Delete "$DESKTOP\Ludrin 4.lnk"
    DeleteRegKey HKCU "${ENTRY}"
    RMDir /r "$INSTDIR"
SectionEnd
