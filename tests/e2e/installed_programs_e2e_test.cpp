// Ludrin in the system's list of installed programs, under Wine: the real installer writes
// the entry, Wine's own list tools read it and start the real uninstaller from it.

#include "e2e/installer_driver.hpp"
#include "e2e/wine_user_files.hpp"
#include "support/running_program.hpp"
#include "support/temp_dir.hpp"
#include "support/test_arguments.hpp"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ludrin::e2e {
namespace {

namespace stdfs = std::filesystem;
using ludrin::testing::Argument;

constexpr const wchar_t* kEntryKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ludrin";
constexpr const wchar_t* kCaption = L"Ludrin - Disinstallazione.";
constexpr const wchar_t* kConfirmText =
    L"ATTENZIONE!\r\n\r\nQUESTA FUNZIONE DISINSTALLER\u00C0 IN AUTOMATICO LUDRIN.\r\n\r\nTUTTE "
    L"LE EVENTUALI IMPOSTAZIONI PERSONALI SARANNO ELIMINATE.\r\n\r\nSEI SICURO DI VOLER "
    L"CONTINUARE ?";

std::wstring SystemProgram(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

// What a console program writes to its standard output, as text of the console's code page.
std::string OutputOf(const std::wstring& program, const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) {
        return {};
    }
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = write;
    std::wstring line = L"\"" + program + L"\" " + arguments;
    PROCESS_INFORMATION info{};
    const bool started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
    CloseHandle(write);
    std::string output;
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            output.append(buffer, got);
        }
        WaitForSingleObject(info.hProcess, 30000);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    CloseHandle(read);
    return output;
}

// A string of a program's version resource (first translation), empty when it has none.
std::wstring VersionString(const stdfs::path& program, const wchar_t* name) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    std::vector<unsigned char> block(size);
    if (size == 0 || !GetFileVersionInfoW(program.c_str(), 0, size, block.data())) {
        return {};
    }
    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof *translation) {
        return {};
    }
    wchar_t path[64];
    swprintf(path, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language,
             translation->codePage, name);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&value), &length)) {
        return {};
    }
    return value;
}

// The entry's text values as the registry holds them; nothing when there is no entry.
std::optional<std::map<std::wstring, std::wstring>> EntryTexts() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kEntryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::map<std::wstring, std::wstring> texts;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256;
        wchar_t data[1024] = {};
        DWORD dataSize = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type,
                          reinterpret_cast<BYTE*>(data), &dataSize) != ERROR_SUCCESS) {
            break;
        }
        if (type == REG_SZ) {
            texts[name] = data;
        }
    }
    RegCloseKey(key);
    return texts;
}

// The command line of a value of the entry, as the list would run it.
DWORD RunCommand(const std::wstring& commandLine, std::chrono::milliseconds timeout = 120s) {
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return 0xFFFFFFFF;
    }
    DWORD code = 0xFFFFFFFE;
    if (WaitForSingleObject(info.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0) {
        GetExitCodeProcess(info.hProcess, &code);
    }
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    return code;
}

class InstalledProgramsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        documents_ = ShellFolder(CSIDL_PERSONAL);
        desktop_ = ShellFolder(CSIDL_DESKTOPDIRECTORY);
        appData_ = ShellFolder(CSIDL_APPDATA);
        saved_ = std::make_unique<SetAside>(std::vector<stdfs::path>{
            Player(), appData_ / L"brvdll", desktop_ / L"Ludrin 4.lnk"});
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
    for (const auto& [name, value] : {std::pair{"DisplayVersion", version},
                                      std::pair{"Publisher", publisher}}) {
        const std::string line = std::string(name) + "    REG_SZ    " +
                                 std::string(value.begin(), value.end()); // ASCII texts
        EXPECT_NE(query.find(line), std::string::npos) << line << "\n" << query;
    }
    EXPECT_NE(query.find("NoModify    REG_DWORD    0x1"), std::string::npos) << query;
    EXPECT_NE(query.find("EstimatedSize    REG_DWORD    0x"), std::string::npos) << query;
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
// entry starts, or no entry and what the installer's uninstallation still finds.
TEST_F(InstalledProgramsE2E, AKilledUninstallerLeavesWhatTheListOrTheInstallerFinishes) {
    for (const int delay : {0, 20, 60, 120, 250, 500}) {
        SCOPED_TRACE(delay);
        InstallQuietly();
        const std::wstring uninstaller = (Player() / L"UninstallLudrin.exe").wstring();
        {
            InstallerProcess run(uninstaller, StartOnly{}, L"/quiet");
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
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
