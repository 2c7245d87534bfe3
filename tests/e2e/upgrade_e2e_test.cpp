// The upgrade that a package manager performs: an older build installed, then the newer
// installer run with the package manifest's switches (/base /quiet, and /upgrade on an
// upgrade). The entry and the installed player then say the newer version.

#include "e2e/installed_entry.hpp"
#include "e2e/installer_driver.hpp"
#include "e2e/wine_user_files.hpp"
#include "support/running_program.hpp"
#include "support/temp_dir.hpp"
#include "support/test_arguments.hpp"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace ludrin::e2e {
namespace {

namespace stdfs = std::filesystem;
using ludrin::testing::Argument;

class UpgradeE2E : public ::testing::Test {
protected:
    void SetUp() override {
        player_ = ShellFolder(CSIDL_PERSONAL) / L"Ludrin";
        const auto appData = ShellFolder(CSIDL_APPDATA);
        settings_ = appData / L"brvdll" / L"regset" / L"SettaggiLUD.ini";
        saved_ = std::make_unique<SetAside>(std::vector<stdfs::path>{
            player_, appData / L"brvdll", ShellFolder(CSIDL_DESKTOPDIRECTORY) / L"Ludrin 4.lnk"});
        RegDeleteTreeW(HKEY_CURRENT_USER, kEntryKey);
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, kEntryKey);
        saved_.reset();
    }

    static DWORD Install(const wchar_t* installer, const wchar_t* switches) {
        return RunToExit(Argument(installer), switches).exitCode.value_or(0xFFFFFFFE);
    }

    // The installed player's version and the entry's, which must agree.
    std::wstring InstalledVersion() const {
        const std::wstring player = VersionString(player_ / L"Ludrin.exe", L"ProductVersion");
        const auto texts = EntryTexts();
        EXPECT_TRUE(texts && texts->count(L"DisplayVersion"));
        EXPECT_EQ(texts ? texts->at(L"DisplayVersion") : L"", player);
        return player;
    }

    std::string Settings() const {
        std::ifstream in(settings_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    stdfs::path player_, settings_;
    std::unique_ptr<SetAside> saved_;
    ludrin::testing::ProcessNameLock lock_;
};

TEST_F(UpgradeE2E, TheManifestsUpgradeSwitchBringsTheNewerPlayerAndKeepsTheSettings) {
    const std::wstring newer =
        VersionString(stdfs::path(Argument(L"payload-dir")) / L"Ludrin.exe", L"ProductVersion");
    ASSERT_EQ(Install(L"older-installer", L"/base /quiet"), 0u);
    const std::wstring older = InstalledVersion();
    ASSERT_EQ(older, L"4.0.0.0");
    ASSERT_NE(newer, older);
    stdfs::create_directories(settings_.parent_path());
    std::ofstream(settings_, std::ios::binary) << "[user]\r\nvolume=7\r\n";

    // Without /upgrade the player's programs stay as they are: the entry still says so.
    EXPECT_EQ(Install(L"installer", L"/base /quiet"), 0u);
    EXPECT_EQ(InstalledVersion(), older);

    // While the player runs its programs cannot be replaced: refused, nothing changed.
    {
        ludrin::testing::TempDir elsewhere;
        ludrin::testing::RunningProgram running(elsewhere / L"player", L"Ludrin.exe");
        EXPECT_EQ(Install(L"installer", L"/base /quiet /upgrade"), 4u);
        EXPECT_EQ(InstalledVersion(), older);
    }

    EXPECT_EQ(Install(L"installer", L"/base /quiet /upgrade"), 0u);
    EXPECT_EQ(InstalledVersion(), newer);
    EXPECT_EQ(Settings(), "[user]\r\nvolume=7\r\n");
    const std::string query =
        OutputOf(SystemProgram(L"reg.exe"), L"query \"HKCU\\" + std::wstring(kEntryKey) + L"\"");
    EXPECT_NE(query.find("DisplayVersion    REG_SZ    " + std::string(newer.begin(), newer.end())),
              std::string::npos)
        << query;
}

} // namespace
} // namespace ludrin::e2e
