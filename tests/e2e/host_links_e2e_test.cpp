// Unix links in the installer's own places, made on the host (host_links_e2e.sh) as anyone
// with the user's rights could make them. Starting the installer removes a stale run folder's
// links as links, and the uninstallation removes a link at the settings file as a link: what
// they lead to is never deleted. Under Wine 8 a link to a file is shown as that file, and
// deleting it by name deleted the file it leads to.

#include "e2e/installer_driver.hpp"
#include "e2e/wine_user_files.hpp"
#include "support/temp_dir.hpp"
#include "support/test_arguments.hpp"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace ludrin::e2e {
namespace {

namespace stdfs = std::filesystem;
using ludrin::testing::Argument;
using ludrin::testing::ReadFile;
using ludrin::testing::WriteFile;
using namespace std::chrono_literals;

stdfs::path TempFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return temp;
}

// A rename of a real folder: the links inside travel with it, their targets stay.
bool Move(const stdfs::path& from, const stdfs::path& to) {
    return MoveFileExW(from.c_str(), to.c_str(), 0) != FALSE;
}

class HostLinksE2E : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring root = Argument(L"host-links");
        if (root.empty()) {
            GTEST_SKIP() << "no --host-links prepared";
        }
        base_ = root;
        ExpectOutsideWhole();
    }

    void ExpectOutsideWhole() const {
        EXPECT_EQ(ReadFile(base_ / "outside" / "keep.txt"), "keep\n");
        EXPECT_EQ(ReadFile(base_ / "outside" / "folder" / "inner.txt"), "inner\n");
        EXPECT_EQ(ReadFile(base_ / "outside" / "SettaggiLUD.ini"), "[the user's]\n");
    }

    stdfs::path base_;
};

TEST_F(HostLinksE2E, StartingTheInstallerRemovesAStaleRunFolderWithoutFollowingItsLinks) {
    // No process can have this id: the folder is what a killed run left.
    const auto stale = TempFolder() / L"ludrin-run-4294967292-00000000000000e2";
    ASSERT_TRUE(Move(base_ / "stale", stale)) << GetLastError();
    ASSERT_TRUE(stdfs::exists(stale / "file-link"));
    {
        const InstallerProcess installer(Argument(L"installer"));
        ASSERT_NE(installer.MainWindow(), nullptr);
        for (int i = 0; i < 40 && stdfs::exists(stale / "file-link"); ++i) {
            std::this_thread::sleep_for(50ms);
        }
    }
    EXPECT_FALSE(stdfs::exists(stale / "brvdll.zip"));
    EXPECT_FALSE(stdfs::exists(stale / "file-link"));
    ExpectOutsideWhole();
    // Wine 8 removes no link to a folder and shows no dangling link: what stays goes back
    // to the host, which checks it, so no other test meets it in the temporary folder.
    if (stdfs::exists(stale)) {
        EXPECT_TRUE(Move(stale, base_ / "stale-after")) << GetLastError();
    }
}

TEST_F(HostLinksE2E, TheUninstallationRemovesALinkAtTheSettingsFileAndKeepsWhatItLeadsTo) {
    const auto documents = ShellFolder(CSIDL_PERSONAL);
    const auto appData = ShellFolder(CSIDL_APPDATA);
    const auto desktop = ShellFolder(CSIDL_DESKTOPDIRECTORY);
    const SetAside saved({documents / L"Ludrin", appData / L"brvdll", desktop / L"Ludrin 4.lnk"});
    WriteFile(documents / L"Ludrin" / L"Ludrin.exe", "player");
    WriteFile(appData / L"brvdll" / L"LibAV" / L"avcodec.dll", "library");
    ASSERT_TRUE(Move(base_ / "regset", appData / L"brvdll" / L"regset")) << GetLastError();
    ASSERT_EQ(ReadFile(appData / L"brvdll" / L"regset" / L"SettaggiLUD.ini"), "[the user's]\n");

    const auto outcome = RunToExit(Argument(L"installer"), L"/uninstall /quiet");
    EXPECT_EQ(outcome.exitCode, std::optional<DWORD>(0u));
    EXPECT_FALSE(stdfs::exists(appData / L"brvdll"));
    EXPECT_FALSE(stdfs::exists(documents / L"Ludrin"));
    ExpectOutsideWhole();
}

} // namespace
} // namespace ludrin::e2e
