/*
 * Builds and maintains the per-user uninstall registry entry of the installed player. Version and
 * publisher come from the player program's version resource, the size from the bytes written, and
 * the date from the clock. UninstallEntryValues gathers these with the fixed values into one list,
 * and WriteUninstallEntry replaces the whole key with that list. UninstallEntryExists and
 * RemoveUninstallEntry act on the same key.
 */
#include "app/uninstall_entry.hpp"

#include "platform/exeinfo/exe_info.hpp"

#include <algorithm>
#include <ctime>
#include <limits>

namespace ludrin::app {

InstalledPlayer ReadInstalledPlayer(const InstallationLayout& layout) {
    exeinfo::TExeInfo info;
    // Without a version resource the fields would keep the running program's own.
    if (!info.GetVersionInfoOfApp(layout.PlayerProgram())) {
        return {};
    }
    return {info.ProductVersion, info.CompanyName};
}

std::wstring UninstallEntryKey() {
    // The key sits under the uninstall parent and is named after the product code.
    return std::wstring(store::kUninstallKeyParent) + L'\\' + store::kProductCode;
}

std::wstring UninstallCommand(const InstallationLayout& layout) {
    // Quoted, so that a path with spaces stays one argument.
    return L'"' + layout.Uninstaller() + L'"';
}

std::wstring QuietUninstallCommand(const InstallationLayout& layout) {
    return UninstallCommand(layout) + L' ' + store::kQuietSwitch;
}

std::wstring TodayAsInstallDate() {
    const std::time_t now = std::time(nullptr);
    const std::tm* date = std::localtime(&now);
    if (date == nullptr) {
        // Falls back to UTC when local time cannot be had, and to an empty date when neither can,
        // which leaves out the InstallDate value.
        date = std::gmtime(&now);
    }
    if (date == nullptr) {
        return {};
    }
    wchar_t text[16] = {};
    // Eight digits, year then month then day; the buffer leaves room for the terminator.
    std::wcsftime(text, std::size(text), L"%Y%m%d", date);
    return text;
}

std::vector<registry::Value> UninstallEntryValues(const InstallationLayout& layout,
                                                  const InstalledPlayer& player,
                                                  std::uint64_t bytesWritten,
                                                  const std::wstring& installDate) {
    constexpr std::uint64_t kMaxKiB = std::numeric_limits<std::uint32_t>::max();
    // Bytes round up to whole KiB and are capped at the 32-bit maximum: 1 byte gives 1, 1024 gives
    // 1, 1025 gives 2, and 0 gives 0.
    const auto kib = static_cast<std::uint32_t>(std::min(kMaxKiB, (bytesWritten + 1023) / 1024));
    std::vector<registry::Value> values;
    // A player without a version resource: no value rather than an empty one.
    if (!player.version.empty()) {
        values.push_back({L"DisplayVersion", player.version});
    }
    if (!player.publisher.empty()) {
        values.push_back({L"Publisher", player.publisher});
    }
    // Icon index 0 of the player program.
    values.push_back({L"DisplayIcon", layout.PlayerProgram() + L",0"});
    values.push_back({L"InstallLocation", layout.PlayerFolder()});
    // An empty date, from TodayAsInstallDate failing, leaves the value out.
    if (!installDate.empty()) {
        values.push_back({L"InstallDate", installDate});
    }
    values.push_back({L"EstimatedSize", kib});
    values.push_back({L"NoModify", std::uint32_t{1}});
    values.push_back({L"NoRepair", std::uint32_t{1}});
    values.push_back({L"UninstallString", UninstallCommand(layout)});
    values.push_back({L"QuietUninstallString", QuietUninstallCommand(layout)});
    values.push_back({L"DisplayName", std::wstring(store::kProductDisplayName)});
    return values;
}

bool WriteUninstallEntry(const std::vector<registry::Value>& values) {
    // Afresh: a value the new installation has no more (a version) must not stay behind.
    return registry::DeleteUserKey(UninstallEntryKey()) &&
           registry::SetUserValues(UninstallEntryKey(), values);
}

bool UninstallEntryExists() {
    return registry::UserValues(UninstallEntryKey()).has_value();
}

bool RemoveUninstallEntry() {
    return registry::DeleteUserKey(UninstallEntryKey());
}

} // namespace ludrin::app
