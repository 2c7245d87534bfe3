#pragma once
// How the installed player names itself to the system: its entry in the list of installed
// programs and the uninstaller the base installation leaves in the player folder. The
// installer writes them and the package manifest of ludrin-pack describes them, so both
// read these names from here.

namespace ludrin::store {

// The entry's key under HKEY_CURRENT_USER, and the manifest's product code.
inline constexpr const wchar_t* kUninstallKeyParent =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const wchar_t* kProductCode = L"Ludrin";
inline constexpr const wchar_t* kProductDisplayName = L"Ludrin";
inline constexpr const wchar_t* kUninstallerFileName = L"UninstallLudrin.exe";

// The switches of the unattended mode that administrators' tools pass.
inline constexpr const wchar_t* kQuietSwitch = L"/quiet";

} // namespace ludrin::store
