#pragma once
// The player's entry in the system's list of installed programs: a per-user key, so that
// the base installation needs no rights. It says what is installed (the player program's
// own version) and how to remove it (the uninstaller in the player folder).

#include "app/installation_layout.hpp"
#include "platform/registry/user_registry.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace ludrin::app {

// The installed player as its version resource describes it; empty texts when it has none.
struct InstalledPlayer {
    std::wstring version;   // ProductVersion
    std::wstring publisher; // CompanyName
};

// Reads the version resource of the player program in the player folder.
InstalledPlayer ReadInstalledPlayer(const InstallationLayout& layout);

// HKEY_CURRENT_USER\<this>.
std::wstring UninstallEntryKey();

// The command lines the list runs: the uninstaller's path in quotes, and with /quiet.
std::wstring UninstallCommand(const InstallationLayout& layout);
std::wstring QuietUninstallCommand(const InstallationLayout& layout);

// "YYYYMMDD" of the user's calendar today.
std::wstring TodayAsInstallDate();

// The entry's values in the order they are written: the name the list shows comes last,
// so that an entry cut short while written for the first time is no entry the list shows.
// `bytesWritten` becomes the estimated size in KiB, rounded up.
std::vector<registry::Value> UninstallEntryValues(const InstallationLayout& layout,
                                                  const InstalledPlayer& player,
                                                  std::uint64_t bytesWritten,
                                                  const std::wstring& installDate);

// Writes or rewrites the entry; false when any value could not be set.
bool WriteUninstallEntry(const std::vector<registry::Value>& values);

// Whether the entry is there, and removing it (true when it is gone afterwards).
bool UninstallEntryExists();
bool RemoveUninstallEntry();

} // namespace ludrin::app
