// The uninstaller program's run: the uninstall button's uninstallation on the user's folders,
// its end logged and turned into the exit code that scripts and the system's list get.

#include "app/quiet_view.hpp"
#include "app/run_log.hpp"
#include "app/unattended_run.hpp"
#include "app/uninstall_entry.hpp"
#include "app/uninstaller_run.hpp"
#include "support/recording_view.hpp"
#include "support/running_program.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ludrin::app {
namespace {

namespace stdfs = std::filesystem;
using ludrin::testing::ReadFile;
using ludrin::testing::Wide;
using ludrin::testing::WriteFile;

// Fixture for the uninstaller program's run: the home roots, a place that puts the uninstaller
// inside the player folder, and a log file in home.
class UninstallerRunTest : public ::testing::Test {
protected:
    // The constructor body runs after every member is initialised, so home_ already exists when
    // the roots are created.
    UninstallerRunTest() {
        for (const auto* root : {"Documents", "Desktop", "AppData", "Temp"}) {
            stdfs::create_directories(home_ / root);
        }
    }

    // Only the items that NothingLeft checks are installed, plus the uninstaller itself.
    void Install() {
        for (const auto* path :
             {"Documents/Ludrin/Ludrin.exe", "Documents/Ludrin/UninstallLudrin.exe",
              "AppData/brvdll/regset/SettaggiLUD.ini", "Desktop/Ludrin 4.lnk"}) {
            WriteFile(home_ / path, "installed");
        }
        ASSERT_TRUE(WriteUninstallEntry(UninstallEntryValues(place_.layout, {}, 0, L"20261212")));
    }

    // The uninstaller as the list starts it: from the player folder.
    int RunQuiet() {
        // The quiet view works through an unattended run that writes to log_, so each outcome and
        // exit code ends up in logFile_.
        UnattendedRun run(true, log_);
        QuietView view(run);
        return RunUninstaller(view, log_, place_);
    }

    bool NothingLeft() const {
        return !stdfs::exists(home_ / "Documents/Ludrin") &&
               !stdfs::exists(home_ / "AppData/brvdll") &&
               !stdfs::exists(home_ / "Desktop/Ludrin 4.lnk") && !UninstallEntryExists();
    }

    ludrin::testing::ProcessNameLock lock_;
    ludrin::testing::TempDir home_;
    // place_ is built from home_, so home_ must stay declared above it. The temp folder ends in a
    // separator, as the form's UserTempDir does.
    UninstallerPlace place_{
        InstallationLayout(FolderRoots{Wide(home_ / "Documents"), Wide(home_ / "Desktop"),
                                       Wide(home_ / "AppData")}),
        Wide(home_ / "Temp") + L"/", Wide(home_ / "Documents/Ludrin/UninstallLudrin.exe")};
    stdfs::path logFile_ = home_ / "run.log";
    // log_ opens logFile_, which is declared just above it.
    RunLog log_{Wide(logFile_)};
};

// Three runs in order: one before Install, one while a player-named program runs, and one after
// that program's block has closed. The log is checked afterwards for each outcome and its exit
// code.
TEST_F(UninstallerRunTest, QuietRunsEndWithTheUnattendedModesExitCodes) {
    EXPECT_EQ(RunQuiet(), kExitNothingToUninstall);

    Install();
    {
        // The block limits the player-named program to the second run.
        const ludrin::testing::RunningProgram player(home_ / "elsewhere", "Ludrin.exe");
        EXPECT_EQ(RunQuiet(), kExitPlayerRunning);
        EXPECT_TRUE(UninstallEntryExists());
        EXPECT_TRUE(stdfs::exists(home_ / "Documents/Ludrin/UninstallLudrin.exe"));
    }
    EXPECT_EQ(RunQuiet(), kExitSuccess);
    EXPECT_TRUE(NothingLeft());

    // Each expected line is looked for anywhere in the log, so their order is not checked.
    const std::string log = ReadFile(logFile_);
    for (const char* expected : {"outcome not installed", "exit code 5", "outcome player running",
                                 "exit code 4", "outcome succeeded", "exit code 0"}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    }
}

// Started by the list, it asks the uninstall button's question and tells how it ended.
TEST_F(UninstallerRunTest, WithAUserItAsksAndShowsTheButtonsMessages) {
    // A No answer gives kExitFailed after only the question, and the entry stays. A later Yes on
    // the same place succeeds and shows Done as its second message.
    Install();
    ludrin::testing::RecordingView view;
    view.answers = {kIdNo};
    EXPECT_EQ(RunUninstaller(view, log_, place_), kExitFailed);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, kUninstallConfirm.text);
    EXPECT_EQ(view.messages[0].caption, kUninstallConfirm.caption);
    EXPECT_TRUE(UninstallEntryExists());

    view.messages.clear();
    view.answers = {kIdYes};
    EXPECT_EQ(RunUninstaller(view, log_, place_), kExitSuccess);
    ASSERT_EQ(view.messages.size(), 2u);
    EXPECT_EQ(view.messages[1].text, kUninstallDone.text);
    EXPECT_EQ(view.messages[1].flags, kUninstallDone.flags);
    EXPECT_TRUE(NothingLeft());
}

} // namespace
} // namespace ludrin::app
