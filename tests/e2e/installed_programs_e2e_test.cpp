// Ludrin in the system's list of installed programs, under Wine: the real installer writes
// the entry, Wine's own list tools read it and start the real uninstaller from it.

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
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ludrin::e2e {
namespace {

namespace stdfs = std::filesystem;
using ludrin::testing::Argument;

constexpr const wchar_t* kCaption = L"Ludrin - Disinstallazione.";
constexpr const wchar_t* kConfirmText =
    L"ATTENZIONE!\r\n\r\nQUESTA FUNZIONE DISINSTALLER\u00C0 IN AUTOMATICO LUDRIN.\r\n\r\nTUTTE "
    L"LE EVENTUALI IMPOSTAZIONI PERSONALI SARANNO ELIMINATE.\r\n\r\nSEI SICURO DI VOLER "
    L"CONTINUARE ?";

class InstalledProgramsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        documents_ = ShellFolder(CSIDL_PERSONAL);
        desktop_ = ShellFolder(CSIDL_DESKTOPDIRECTORY);
        appData_ = ShellFolder(CSIDL_APPDATA);
        saved_ = std::make_unique<SetAside>(
            std::vector<stdfs::path>{Player(), appData_ / L"brvdll", desktop_ / L"Ludrin 4.lnk"});
        RegDeleteTreeW(HKEY_CURRENT_USER, kEntryKey);
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, kEntryKey);
        saved_.reset();
    }

    stdfs::path Player() const { return documents_ / L"Ludrin"; }

    void InstallQuietly() {
        const auto run = RunToExit(Argument(L"installer"), L"/base /quiet");
        ASSERT_EQ(run.exitCode, 0u);
        ASSERT_TRUE(EntryTexts());
    }

    // Nothing of Ludrin is left: folders, settings, shortcut, entry, uninstaller.
    void ExpectNothingLeft() const {
        EXPECT_FALSE(stdfs::exists(Player()));
        EXPECT_FALSE(stdfs::exists(appData_ / L"brvdll"));
        EXPECT_FALSE(stdfs::exists(desktop_ / L"Ludrin 4.lnk"));
        EXPECT_FALSE(EntryTexts());
    }

    void ExpectAllInstalled() const {
        for (const auto* name : {L"LUD.exe", L"Ludrin.exe", L"UninstallLudrin.exe"}) {
            EXPECT_TRUE(stdfs::exists(Player() / name)) << stdfs::path(name);
        }
        EXPECT_TRUE(stdfs::exists(appData_ / L"brvdll"));
        EXPECT_TRUE(stdfs::exists(desktop_ / L"Ludrin 4.lnk"));
        EXPECT_TRUE(EntryTexts());
    }

    stdfs::path documents_, desktop_, appData_;
    std::unique_ptr<SetAside> saved_;
    ludrin::testing::ProcessNameLock lock_;
};

// The entry says what the payload's player says of itself, and where everything went.
TEST_F(InstalledProgramsE2E, TheEntryNamesTheInstalledPlayerAndItsUninstaller) {
    InstallQuietly();
    const auto payloadPlayer = stdfs::path(Argument(L"payload-dir")) / L"Ludrin.exe";
    const std::wstring version = VersionString(payloadPlayer, L"ProductVersion");
    const std::wstring publisher = VersionString(payloadPlayer, L"CompanyName");
    ASSERT_FALSE(version.empty()) << "the payload's player has no version resource";

    const auto texts = *EntryTexts();
    const std::wstring uninstaller = (Player() / L"UninstallLudrin.exe").wstring();
    const std::map<std::wstring, std::wstring> expected = {
        {L"DisplayName", L"Ludrin"},
        {L"DisplayVersion", version},
        {L"Publisher", publisher},
        {L"DisplayIcon", (Player() / L"Ludrin.exe").wstring() + L",0"},
        {L"InstallLocation", Player().wstring()},
        {L"UninstallString", L"\"" + uninstaller + L"\""},
        {L"QuietUninstallString", L"\"" + uninstaller + L"\" /quiet"},
    };
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(texts.count(name) ? texts.at(name) : L"(none)", value) << stdfs::path(name);
    }
    EXPECT_EQ(texts.at(L"InstallDate").size(), 8u);

    // Wine's own tools read the same entry: the list by name, reg with every value.
    EXPECT_NE(OutputOf(SystemProgram(L"uninstaller.exe"), L"--list").find("Ludrin|||Ludrin"),
              std::string::npos);
    const std::string query =
        OutputOf(SystemProgram(L"reg.exe"), L"query \"HKCU\\" + std::wstring(kEntryKey) + L"\"");
    for (const auto& [name, value] :
         {std::pair{"DisplayVersion", version}, std::pair{"Publisher", publisher}}) {
        const std::string line = std::string(name) + "    REG_SZ    " +
                                 std::string(value.begin(), value.end()); // ASCII texts
        EXPECT_NE(query.find(line), std::string::npos) << line << "\n" << query;
    }
    EXPECT_NE(query.find("NoModify    REG_DWORD    0x1"), std::string::npos) << query;
    EXPECT_NE(query.find("EstimatedSize    REG_DWORD    0x"), std::string::npos) << query;
}

// Package managers find the installation through the manifest's entry: it must be the entry
// the installer writes, to the letter.
TEST_F(InstalledProgramsE2E, TheManifestOfTheInstallerDescribesTheEntryItWrites) {
    InstallQuietly();
    std::ifstream in(stdfs::path(Argument(L"manifest")), std::ios::binary);
    const std::string manifest{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    ASSERT_FALSE(manifest.empty()) << "no manifest was written for the installer";
    const auto texts = *EntryTexts();
    const std::wstring key = kEntryKey;
    for (const auto& [field, value] :
         {std::pair{"DisplayName", texts.at(L"DisplayName")},
          std::pair{"Publisher", texts.at(L"Publisher")},
          std::pair{"DisplayVersion", texts.at(L"DisplayVersion")},
          std::pair{"ProductCode", key.substr(key.rfind(L'\\') + 1)}}) {
        const std::string line = std::string(field) + ": \"" +
                                 std::string(value.begin(), value.end()) + "\""; // ASCII texts
        EXPECT_NE(manifest.find(line), std::string::npos) << line << "\n" << manifest;
    }
}

// As the system's list does it: `uninstaller --remove` runs UninstallString, which asks the
// uninstall button's question; after Yes nothing of Ludrin is left, the uninstaller included.
TEST_F(InstalledProgramsE2E, TheListRemovesEverythingAfterTheQuestion) {
    InstallQuietly();
    InstallerProcess list(SystemProgram(L"uninstaller.exe"), StartOnly{}, L"--remove Ludrin");
    const auto question = WaitForMessageBoxTitled(kCaption);
    ASSERT_TRUE(question) << "no question from the uninstaller";
    EXPECT_EQ(question->text, kConfirmText);
    EXPECT_EQ(MessageBoxButtons(*question), (std::vector<int>{IDYES, IDNO}));
    ASSERT_TRUE(AnswerAndWait(*question, IDYES));

    const auto done = WaitForMessageBoxTitled(L" Disinstallazione Avvenuta con Successo.");
    ASSERT_TRUE(done) << "no success message";
    EXPECT_EQ(done->text, L"OK!\r\n\r\nLudrin \u00E8 stato Disinstallato Correttamente.");
    ExpectNothingLeft();
    ASSERT_TRUE(AnswerAndWait(*done, IDOK));
    EXPECT_TRUE(list.WaitForExit(30s));
    EXPECT_EQ(OutputOf(SystemProgram(L"uninstaller.exe"), L"--list").find("Ludrin|||"),
              std::string::npos);
}

// From a script: QuietUninstallString exits 4 and removes nothing while the player runs,
// then 0 and leaves nothing; the installer's own /uninstall removes the entry as well.
TEST_F(InstalledProgramsE2E, TheQuietCommandGivesTheUnattendedExitCodes) {
    InstallQuietly();
    const std::wstring quiet = EntryTexts()->at(L"QuietUninstallString");
    {
        ludrin::testing::TempDir elsewhere;
        ludrin::testing::RunningProgram player(elsewhere / L"player", L"Ludrin.exe");
        EXPECT_EQ(RunCommand(quiet), 4u);
        ExpectAllInstalled();
    }
    EXPECT_EQ(RunCommand(quiet), 0u);
    ExpectNothingLeft();
    EXPECT_EQ(RunCommand(quiet), 0xFFFFFFFFu) << "the uninstaller went with its folder";

    InstallQuietly();
    EXPECT_EQ(RunToExit(Argument(L"installer"), L"/uninstall /quiet").exitCode, 0u);
    ExpectNothingLeft();
}

// Killed at any moment, an uninstallation leaves either its entry with the uninstaller the
// entry starts, or no entry and what the installer's uninstallation still finds. The kill
// comes right after the start, or as soon as a step is seen done (whatever the process has
// done by then).
TEST_F(InstalledProgramsE2E, AKilledUninstallerLeavesWhatTheListOrTheInstallerFinishes) {
    const struct {
        const char* name;
        std::function<bool()> reached;
    } moments[] = {
        {"at the start",
         [] {
             return true;
         }},
        {"the shared libraries gone",
         [this] {
             return !stdfs::exists(appData_ / L"brvdll");
         }},
        {"the shortcut gone",
         [this] {
             return !stdfs::exists(desktop_ / L"Ludrin 4.lnk");
         }},
        {"the player gone",
         [this] {
             return !stdfs::exists(Player() / L"Ludrin.exe");
         }},
        {"the entry gone",
         [] {
             return !EntryTexts();
         }},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.name);
        InstallQuietly();
        const std::wstring uninstaller = (Player() / L"UninstallLudrin.exe").wstring();
        {
            InstallerProcess run(uninstaller, StartOnly{}, L"/quiet");
            const auto deadline = std::chrono::steady_clock::now() + 20s;
            while (!moment.reached() && std::chrono::steady_clock::now() < deadline) {
                Sleep(0);
            }
        } // ended here if it still runs
        if (const auto texts = EntryTexts()) {
            EXPECT_TRUE(stdfs::exists(uninstaller)) << "an entry without its uninstaller";
            EXPECT_EQ(RunCommand(texts->at(L"QuietUninstallString")), 0u);
        } else if (stdfs::exists(Player())) {
            EXPECT_EQ(RunToExit(Argument(L"installer"), L"/uninstall /quiet").exitCode, 0u);
        }
        ExpectNothingLeft();
    }
}

} // namespace
} // namespace ludrin::e2e
