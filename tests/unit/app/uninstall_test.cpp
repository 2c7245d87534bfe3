/*
 * Tests the main form's uninstall button on a throwaway home folder. SetUp points the form's
 * documents, desktop, app-data and temp roots into a TempDir and writes files that resemble
 * installed items without being installed ones. Install then writes the installed items and the
 * system list's uninstall entry. Each test scripts the answers that the RecordingView gives and
 * clicks Uninstall. It then checks the messages shown in order, the progress values the view
 * recorded, and which paths remain on disk.
 */
#include "app/form_main.hpp"
#include "app/operation_messages.hpp"
#include "app/run_folder.hpp"
#include "app/uninstall_entry.hpp"
#include "app/uninstallation.hpp"
#include "platform/text/utf.hpp"
#include "support/recording_view.hpp"
#include "support/running_program.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace ludrin::app {
namespace {

namespace stdfs = std::filesystem;
using ludrin::testing::ProcessNameLock;
using ludrin::testing::RecordingView;
using ludrin::testing::RunningProgram;
using ludrin::testing::TempDir;
using ludrin::testing::Wide;
using ludrin::testing::WriteFile;

// What a base installation leaves, and neighbours that are not the installer's.
const std::vector<stdfs::path> kInstalled = {
    "Documents/Ludrin/LUD.exe",
    "Documents/Ludrin/Ludrin.exe",
    "Documents/Ludrin/UninstallLudrin.exe",
    "Documents/Ludrin/media/clip.avi",
    "AppData/brvdll/LibAV/avcodec.dll",
    "AppData/brvdll/doctotext/resources/res.txt",
    "AppData/brvdll/regset/SettaggiLUD.ini",
    "Desktop/Ludrin 4.lnk",
};
// Each neighbour shares a name or prefix with an installed item: a file beside the player folder,
// a player-named folder under another folder, a folder whose name extends the shared folder's, and
// an older shortcut. Removal by prefix or by name alone would take one of them.
const std::vector<stdfs::path> kNeighbours = {
    "Documents/Ludrin.txt",
    "Documents/Other/Ludrin/keep.txt",
    "AppData/brvdll-old/keep.dll",
    "Desktop/Ludrin 3.lnk",
};

class UninstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        form_.UserMyDocuments = Wide(home_ / "Documents");
        form_.UserDesktopDirectory = Wide(home_ / "Desktop");
        form_.PathBASSDll = Wide(home_ / "AppData");
        // Only the temp root ends in a separator; UninstallerPlace in the uninstaller run test is
        // given its temp folder the same way.
        form_.UserTempDir = Wide(home_ / "Temp") + L"/";
        // The roots exist before any test, so the tests can check that removing their contents
        // leaves the roots themselves.
        for (const auto& root : {"Documents", "Desktop", "AppData", "Temp"}) {
            stdfs::create_directories(home_ / root);
        }
        // Neighbours are written before any Install, so every test starts with them, including
        // tests that never install.
        for (const auto& path : kNeighbours) {
            WriteFile(home_ / path, "neighbour");
        }
    }

    void Install() {
        for (const auto& path : kInstalled) {
            WriteFile(home_ / path, "installed");
        }
        // A failed ASSERT here only returns from Install; the calling test carries on. The entry
        // is built from form_.Layout(), so it follows the roots set in SetUp.
        ASSERT_TRUE(WriteUninstallEntry(UninstallEntryValues(form_.Layout(), {}, 0, L"20261212")));
    }

    bool Exists(const stdfs::path& relative) const {
        // symlink_status looks at the name itself, so a dangling link counts as present; exists on
        // the plain path would follow the link and call it absent.
        return stdfs::exists(stdfs::symlink_status(home_ / relative));
    }

    // The size check comes first, so messages[i] is never read past the end; the index streamed
    // with each failure tells which message differs.
    void ExpectMessages(const std::vector<OperationMessage>& expected) const {
        ASSERT_EQ(view_.messages.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(view_.messages[i].text, expected[i].text) << i;
            EXPECT_EQ(view_.messages[i].caption, expected[i].caption) << i;
            EXPECT_EQ(view_.messages[i].flags, expected[i].flags) << i;
        }
    }

    void ExpectAllInstalledPresent() const {
        for (const auto& path : kInstalled) {
            EXPECT_TRUE(Exists(path)) << path;
        }
        EXPECT_TRUE(UninstallEntryExists());
    }

    void ExpectNeighboursKept() const {
        for (const auto& path : kNeighbours) {
            EXPECT_TRUE(Exists(path)) << path;
        }
    }

    ProcessNameLock lock_; // no player-named process of another test may interfere
    TempDir home_;
    RecordingView view_;
    // form_ keeps view_ from construction, so view_ must stay declared above form_.
    TFormMain form_{view_};
};

// The other tests compare what was shown against these same constants, so only this test notices
// when a constant's value changes.
TEST_F(UninstallTest, MessageFlagsAreTheWrittenOnes) {
    EXPECT_EQ(kUninstallPlayerRunning.flags, 0x40030u);
    EXPECT_EQ(kUninstallNotInstalled.flags, 0x40040u);
    EXPECT_EQ(kUninstallConfirm.flags, 0x40024u);
    EXPECT_EQ(kUninstallDone.flags, 0x40040u);
    EXPECT_EQ(kUninstallIncomplete.flags, 0x40030u);
}

// One Yes run removes the player folder, the shared folder and the shortcut while keeping the
// three roots and every neighbour. A second click then finds nothing: it shows NotInstalled
// without asking anything, and progress records only 0.
TEST_F(UninstallTest, YesRemovesExactlyTheInstalledItemsThenASecondRunFindsNothing) {
    Install();
    view_.answers = {kIdYes};
    form_.ButtonClick(FormButton::Uninstall);
    EXPECT_FALSE(UninstallEntryExists());

    ExpectMessages({kUninstallConfirm, kUninstallDone});
    EXPECT_EQ(view_.progress, (std::vector<int>{0, 30, 60, 100}));
    EXPECT_FALSE(Exists("Documents/Ludrin"));
    EXPECT_FALSE(Exists("AppData/brvdll"));
    EXPECT_FALSE(Exists("Desktop/Ludrin 4.lnk"));
    EXPECT_TRUE(Exists("Documents"));
    EXPECT_TRUE(Exists("AppData"));
    EXPECT_TRUE(Exists("Desktop"));
    ExpectNeighboursKept();

    // The records are cleared so that the second run's messages and progress are checked on their
    // own; no answer is scripted because that run asks nothing.
    view_.messages.clear();
    view_.progress.clear();
    form_.ButtonClick(FormButton::Uninstall);
    ExpectMessages({kUninstallNotInstalled});
    EXPECT_EQ(view_.progress, (std::vector<int>{0}));
}

// With No, only the question is shown and progress is never set, not even to 0.
TEST_F(UninstallTest, NoLeavesEverythingAndTheBarWhereItWas) {
    Install();
    view_.answers = {kIdNo};
    form_.ButtonClick(FormButton::Uninstall);
    ExpectMessages({kUninstallConfirm});
    EXPECT_TRUE(view_.progress.empty());
    ExpectAllInstalledPresent();
    ExpectNeighboursKept();
}

// Another file in the shared folder keeps that folder, its LibAV library and the regset folder;
// only the settings file inside regset goes.
TEST_F(UninstallTest, SiblingModuleKeepsTheSharedFolderButNotTheSettings) {
    Install();
    WriteFile(home_ / "AppData/brvdll/Tarnwell.dll", "sibling");
    view_.answers = {kIdYes};
    form_.ButtonClick(FormButton::Uninstall);

    ExpectMessages({kUninstallConfirm, kUninstallDone});
    EXPECT_FALSE(Exists("AppData/brvdll/regset/SettaggiLUD.ini"));
    EXPECT_TRUE(Exists("AppData/brvdll/regset"));
    EXPECT_TRUE(Exists("AppData/brvdll/Tarnwell.dll"));
    EXPECT_TRUE(Exists("AppData/brvdll/LibAV/avcodec.dll"));
    EXPECT_FALSE(Exists("Documents/Ludrin"));
    EXPECT_FALSE(Exists("Desktop/Ludrin 4.lnk"));
}

// Each case makes one installed item read-only. The run still takes progress to 100 but ends with
// Incomplete instead of Done, and that item stays.
TEST_F(UninstallTest, WhatCannotBeRemovedStaysAndIsReported) {
    const struct {
        const char* name;
        stdfs::path readOnly;
    } cases[] = {
        {"player file", "Documents/Ludrin/media/clip.avi"},
        {"settings file", "AppData/brvdll/regset/SettaggiLUD.ini"},
        {"shared library", "AppData/brvdll/LibAV/avcodec.dll"},
        {"shortcut", "Desktop/Ludrin 4.lnk"},
    };
    for (const auto& c : cases) {
        Install();
        // owner_read alone clears every write permission on the item.
        stdfs::permissions(home_ / c.readOnly, stdfs::perms::owner_read);
        view_.messages.clear();
        view_.progress.clear();
        view_.answers = {kIdYes};
        form_.ButtonClick(FormButton::Uninstall);

        ExpectMessages({kUninstallConfirm, kUninstallIncomplete});
        EXPECT_EQ(view_.progress, (std::vector<int>{0, 30, 60, 100})) << c.name;
        EXPECT_TRUE(Exists(c.readOnly)) << c.name;
        // The list keeps its entry exactly as long as the player folder stays.
        EXPECT_EQ(UninstallEntryExists(), Exists("Documents/Ludrin")) << c.name;
        // Write permission is restored and the installed items are removed by hand, so each case
        // starts from the same tree.
        stdfs::permissions(home_ / c.readOnly, stdfs::perms::owner_all);
        stdfs::remove_all(home_ / "Documents/Ludrin");
        stdfs::remove_all(home_ / "AppData/brvdll");
        stdfs::remove(home_ / "Desktop/Ludrin 4.lnk");
    }
    // Only the read-only player file was kept in the first case; its neighbours went.
    ExpectNeighboursKept();
}

// A folder link inside the player folder is removed together with that folder, while the folder it
// points to keeps its file.
TEST_F(UninstallTest, AFolderLinkInThePlayerFolderGoesWithoutItsTarget) {
    Install();
    WriteFile(home_ / "Videos/film.avi", "the user's");
    stdfs::create_directory_symlink(home_ / "Videos", home_ / "Documents/Ludrin/Video");
    view_.answers = {kIdYes};
    form_.ButtonClick(FormButton::Uninstall);

    ExpectMessages({kUninstallConfirm, kUninstallDone});
    EXPECT_FALSE(Exists("Documents/Ludrin"));
    EXPECT_EQ(ludrin::testing::ReadFile(home_ / "Videos/film.avi"), "the user's");
}

// A link in place of the settings file, with the shared folder staying (the sibling
// module) or going: the link goes, what it leads to stays as it was.
TEST_F(UninstallTest, ALinkAtTheSettingsFileGoesWithoutItsTarget) {
    // Each case pairs a link target (an existing outside file, or a name that does not exist) with
    // whether another product's file keeps the shared folder.
    const struct {
        const char* name;
        bool dangling;
        bool sibling;
    } cases[] = {
        {"to a file, shared folder goes", false, false},
        {"to a file, shared folder stays", false, true},
        {"dangling, shared folder goes", true, false},
        {"dangling, shared folder stays", true, true},
    };
    const auto settings = home_ / "AppData/brvdll/regset/SettaggiLUD.ini";
    const auto outside = home_ / "Elsewhere/SettaggiLUD.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install();
        WriteFile(outside, "the user's");
        if (c.sibling) {
            WriteFile(home_ / "AppData/brvdll/Tarnwell.dll", "another product's");
        }
        // The installed settings file is removed first so that the link can take its name.
        stdfs::remove(settings);
        stdfs::create_symlink(c.dangling ? home_ / "Elsewhere/nowhere" : outside, settings);
        view_.messages.clear();
        view_.answers = {kIdYes};
        form_.ButtonClick(FormButton::Uninstall);

        ExpectMessages({kUninstallConfirm, kUninstallDone});
        EXPECT_FALSE(Exists("AppData/brvdll/regset/SettaggiLUD.ini"));
        EXPECT_EQ(Exists("AppData/brvdll/Tarnwell.dll"), c.sibling);
        EXPECT_EQ(ludrin::testing::ReadFile(outside), "the user's");
        // The run does not create the dangling link's target.
        EXPECT_FALSE(Exists("Elsewhere/nowhere"));
        // The shared folder is cleared between cases; the next Install and WriteFile recreate what
        // the next case needs.
        stdfs::remove_all(home_ / "AppData/brvdll");
    }
}

// A program counts as the player when its name equals the player's file name in any letter case; a
// longer name such as one with ".bak" added does not count. The answer is No, so the case that is
// not refused stops after the question and leaves everything in place for the next case.
TEST_F(UninstallTest, RefusesWhileAProgramNamedLikeThePlayerRuns) {
    const struct {
        const char* runAs;
        bool refused;
    } cases[] = {
        {"Ludrin.exe", true},
        {"ludrin.EXE", true},
        {"LUDRIN.exe", true},
        {"Ludrin.exe.bak", false},
    };
    Install();
    for (const auto& c : cases) {
        // The program runs from outside the player folder, so the refusal does not depend on where
        // the program runs from.
        RunningProgram player(home_ / "elsewhere", c.runAs);
        view_.messages.clear();
        view_.progress.clear();
        view_.answers = {kIdNo};
        form_.ButtonClick(FormButton::Uninstall);
        if (c.refused) {
            ExpectMessages({kUninstallPlayerRunning});
        } else {
            ExpectMessages({kUninstallConfirm});
        }
        EXPECT_TRUE(view_.progress.empty()) << c.runAs;
        ExpectAllInstalledPresent();
    }
}

// When the player folder is missing, the run reports NotInstalled and deletes the stale entry, but
// leaves the settings file and the shortcut.
TEST_F(UninstallTest, NoPlayerFolderMeansNotInstalledAndNothingRemovedButTheEntry) {
    Install();
    stdfs::remove_all(home_ / "Documents/Ludrin");
    form_.ButtonClick(FormButton::Uninstall);
    ExpectMessages({kUninstallNotInstalled});
    // The entry would start an uninstaller that is gone with its folder.
    EXPECT_FALSE(UninstallEntryExists());
    EXPECT_EQ(view_.progress, (std::vector<int>{0}));
    EXPECT_TRUE(Exists("AppData/brvdll/regset/SettaggiLUD.ini"));
    EXPECT_TRUE(Exists("Desktop/Ludrin 4.lnk"));
}

// Each case empties one root through a pointer to the form's member. The run must then report
// NotInstalled and delete nothing, including the entry.
TEST_F(UninstallTest, AnUnresolvedRootRemovesNothing) {
    const struct {
        const char* name;
        std::wstring TFormMain::*root;
    } cases[] = {
        {"MyDocuments", &TFormMain::UserMyDocuments},
        {"AppData", &TFormMain::PathBASSDll},
        {"DesktopDirectory", &TFormMain::UserDesktopDirectory},
    };
    Install();
    for (const auto& c : cases) {
        // The root is saved and restored after each case, so only one root is empty at a time.
        const auto saved = form_.*c.root;
        form_.*c.root = L"";
        view_.messages.clear();
        view_.answers = {kIdYes};
        form_.ButtonClick(FormButton::Uninstall);
        ExpectMessages({kUninstallNotInstalled});
        ExpectAllInstalledPresent();
        form_.*c.root = saved;
    }
}

// The uninstaller runs from the folder it removes: it takes itself out to a run folder,
// which stays while its process runs and goes at a later start once that process is over.
TEST_F(UninstallTest, TheUninstallerRunningFromThePlayerFolderLeavesNothingThere) {
    // Uninstallation is run directly with the uninstaller's own path inside the player folder, as
    // the list would start it.
    Install();
    const auto uninstaller = form_.Layout().Uninstaller();
    const auto temp = form_.UserTempDir;
    view_.answers = {kIdYes};
    EXPECT_EQ(Uninstallation(view_, form_.Layout(), temp, uninstaller).Run(), Outcome::Succeeded);

    EXPECT_FALSE(Exists("Documents/Ludrin"));
    EXPECT_FALSE(UninstallEntryExists());
    std::vector<stdfs::path> runFolders;
    for (const auto& entry : stdfs::directory_iterator(home_ / "Temp")) {
        runFolders.push_back(entry.path());
    }
    // Temp holds exactly one run folder, and it carries the uninstaller's installed copy.
    ASSERT_EQ(runFolders.size(), 1u);
    EXPECT_EQ(ludrin::testing::ReadFile(runFolders[0] / "UninstallLudrin.exe"), "installed");
    RunFolder::RemoveAbandoned(temp);
    // RemoveAbandoned leaves the folder in place because the process that made it, this test, is
    // still running.
    EXPECT_TRUE(stdfs::exists(runFolders[0])) << "its process still runs";
}

} // namespace
} // namespace ludrin::app
