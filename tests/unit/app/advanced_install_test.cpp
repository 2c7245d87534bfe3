/*
 * Tests the complete install button's codec run through the form. Three installers stored in
 * payload slots 3 onward are written to a folder inside the temporary folder, started in order
 * with fixed arguments, and removed afterwards. Each installer here is a shell script that appends
 * its own file name and arguments to log.txt and exits with a chosen code, so the log shows which
 * ones ran and in what order. Refusals and failures are judged by the single message shown, the
 * progress positions recorded and an empty temporary folder. The parameterized suite sets up one
 * failure per case through a function pointer on the fixture.
 */
#include "platform/text/utf.hpp"
#include "support/running_program.hpp"
#include "support/temp_dir.hpp"
#include "unit/app/operation_test.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace ludrin::app {
namespace {

namespace stdfs = std::filesystem;
using ludrin::testing::ProcessNameLock;
using ludrin::testing::ReadFile;
using ludrin::testing::RunningProgram;
using ludrin::testing::Wide;
using ludrin::testing::WriteFile;

// What the three installers log on success, in run order: each script's file name followed by the
// arguments it received.
constexpr const char* kLines[] = {
    "LAVFilters-0.75.0-2.exe /VERYSILENT /SUPPRESSMSGBOXES /NORESTART /SP-\n",
    "ffdshow_rev4532_20140717_clsid.exe /SP- /VERYSILENT /NORESTART\n",
    "AviSynth_260.exe /S\n",
};

class AdvancedInstallTest : public testing::OperationTest {
protected:
    void SetUp() override {
        // Every slot first holds distinct text, then slots from 3 on get a script that exits with
        // 0.
        for (std::size_t slot = 0; slot < kPayloadSlotCount; ++slot) {
            Store(slot, "payload " + std::to_string(slot));
        }
        for (std::size_t slot = 3; slot < kPayloadSlotCount; ++slot) {
            Store(slot, Installer(0));
        }
    }

    // A codec installer stand-in: logs its name and parameters, exits with `code`.
    std::string Installer(int code) const {
        // The log path is single-quoted inside the script; a missing log.txt therefore means no
        // installer started.
        return "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> '" + (home_ / "log.txt").string() +
               "'\nexit " + std::to_string(code) + "\n";
    }

    // Without this file the run is refused, even when the folder exists.
    void InstallPlayer() { WriteFile(home_ / "Documents/Ludrin/Ludrin.exe", "player"); }

    std::string Log() const { return ReadFile(home_ / "log.txt"); }

    ProcessNameLock lock_;
};

TEST_F(AdvancedInstallTest, RunsTheThreeInstallersInOrderAndCleansUp) {
    InstallPlayer();
    form_.ButtonClick(FormButton::InstallComplete);
    ExpectOnlyMessage(kAdvancedDone);
    EXPECT_EQ(Log(), std::string(kLines[0]) + kLines[1] + kLines[2]);
    // By the failure cases below, 0, 30 and 60 precede writing the first, second and third
    // installer, 90 precedes starting them, and 100 ends a full run.
    EXPECT_EQ(view_.progress, (std::vector<int>{0, 30, 60, 90, 100}));
    ExpectTempFolderEmpty();
}

TEST_F(AdvancedInstallTest, NeverRunsAFilePlantedInTheTemporaryFolder) {
    InstallPlayer();
    // Same name as the first installer, placed directly in Temp; it must neither run nor be
    // overwritten.
    const auto planted = home_ / "Temp/LAVFilters-0.75.0-2.exe";
    WriteFile(planted, "#!/bin/sh\necho PLANTED >> '" + (home_ / "log.txt").string() + "'\n");
    stdfs::permissions(planted, stdfs::perms::owner_all);
    form_.ButtonClick(FormButton::InstallComplete);
    ExpectOnlyMessage(kAdvancedDone);
    EXPECT_EQ(Log().find("PLANTED"), std::string::npos);
    EXPECT_EQ(ReadFile(planted).substr(0, 9), "#!/bin/sh");
    EXPECT_TRUE(stdfs::exists(planted));
}

// Another program swaps an installer right after it is written, before it is held: the
// content no longer matches the store, nothing at all is started, and the run's folder goes.
TEST_F(AdvancedInstallTest, AnInstallerChangedAfterItsWriteIsNeverStarted) {
    InstallPlayer();
    const std::string swapped =
        "#!/bin/sh\necho SWAPPED >> '" + (home_ / "log.txt").string() + "'\n";
    for (const char* victim : {"LAVFilters-0.75.0-2.exe", "AviSynth_260.exe"}) {
        SCOPED_TRACE(victim);
        view_.messages.clear();
        // Called after each extraction; rewriting the file once written makes its content differ
        // from the stored bytes.
        form_.stFileStorage.OnExtracted = [&](void*, const std::wstring& fileName, std::int32_t,
                                              bool written) {
            if (written && stdfs::path(fileName).filename() == victim) {
                WriteFile(stdfs::path(fileName), swapped);
            }
        };
        form_.ButtonClick(FormButton::InstallComplete);
        ExpectOnlyMessage(kAdvancedFailed);
        // log.txt is absent even when only the third installer is swapped, so every installer is
        // checked before the first one starts.
        EXPECT_FALSE(stdfs::exists(home_ / "log.txt")) << Log();
        ExpectTempFolderEmpty();
    }
}

// A temporary folder at a drive root comes without its separator ("C:"): the run's folder
// must still lie inside it, not beside it (or, on Windows, below the current folder).
TEST_F(AdvancedInstallTest, RunsInsideATemporaryFolderGivenWithoutItsSeparator) {
    InstallPlayer();
    form_.UserTempDir = Wide(home_ / "Temp");
    // pwd -P prints the physical path, so comparing with the canonical Temp folder is not thrown
    // off by links in the home path.
    Store(3, "#!/bin/sh\npwd -P > '" + (home_ / "where.txt").string() + "'\n");
    form_.ButtonClick(FormButton::InstallComplete);
    ExpectOnlyMessage(kAdvancedDone);
    auto where = ReadFile(home_ / "where.txt");
    where.erase(where.find_last_not_of('\n') + 1);
    EXPECT_EQ(stdfs::path(where).parent_path(), stdfs::canonical(home_ / "Temp"));
    ExpectTempFolderEmpty();
}

TEST_F(AdvancedInstallTest, RefusesWithoutThePlayerProgram) {
    stdfs::create_directories(home_ / "Documents/Ludrin"); // the folder alone is not enough
    form_.ButtonClick(FormButton::InstallComplete);
    ExpectOnlyMessage(kAdvancedNotInstalled);
    EXPECT_TRUE(view_.progress.empty());
    EXPECT_EQ(Log(), "");
}

TEST_F(AdvancedInstallTest, RefusesWhileThePlayerRuns) {
    InstallPlayer();
    // The name differs in case from Ludrin.exe, and the refusal is still expected.
    RunningProgram player(home_.Path(), "ludrin.EXE");
    form_.ButtonClick(FormButton::InstallComplete);
    ExpectOnlyMessage(kAdvancedPlayerRunning);
    EXPECT_TRUE(view_.progress.empty());
    EXPECT_EQ(Log(), "");
    ExpectTempFolderEmpty();
}

// Declared ahead because FailureCase's arrange pointer takes the fixture, while the fixture is
// parameterized on FailureCase.
class AdvancedInstallFailure;

struct FailureCase {
    const char* name;
    // The captureless generic lambdas below convert to this pointer type.
    void (*arrange)(AdvancedInstallFailure&);
    std::string log; // what the installers that did run wrote
    std::vector<int> progress;
};

class AdvancedInstallFailure : public AdvancedInstallTest,
                               public ::testing::WithParamInterface<FailureCase> {
public:
    using AdvancedInstallTest::Installer;
    using AdvancedInstallTest::Store;
    void SetTempDir(std::wstring tempDir) { form_.UserTempDir = std::move(tempDir); }
    void SetDocuments(std::wstring documents) { form_.UserMyDocuments = std::move(documents); }
    void TruncateStore(std::size_t count) { form_.stFileStorage.Files.resize(count); }
    // The limit is kept in limit_ until the test resets it after the click.
    void LimitFileSizes(rlim_t bytes) { limit_.emplace(bytes); }
    stdfs::path Home() const { return home_.Path(); }

protected:
    std::optional<testing::FileSizeLimit> limit_;
};

TEST_P(AdvancedInstallFailure, EndsWithTheFailureMessage) {
    InstallPlayer();
    GetParam().arrange(*this);
    form_.ButtonClick(FormButton::InstallComplete);
    // Lifted right after the click, so the checks that read files afterwards are not held to it.
    limit_.reset();
    ExpectOnlyMessage(kAdvancedFailed);
    EXPECT_EQ(Log(), GetParam().log);
    EXPECT_EQ(view_.progress, GetParam().progress);
    if (stdfs::is_directory(home_ / "Temp")) {
        ExpectTempFolderEmpty();
    }
}

// The log of a run stopped after the second installer.
const std::string kFirstTwo = std::string(kLines[0]) + kLines[1];

// Each case names its test, sets up the failure, and states the expected log and progress: a store
// cut to 5 files lacks the third installer, and a refusal before any step leaves progress empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdvancedInstallFailure,
    ::testing::Values(
        // The second installer fails: the third is not started.
        FailureCase{"NonZeroExitCode",
                    [](auto& t) { t.Store(4, t.Installer(1)); },
                    kFirstTwo,
                    {0, 30, 60, 90}},
        FailureCase{"LaunchFails",
                    [](auto& t) { t.Store(5, std::string("\x7F\x01\x02 not a program", 17)); },
                    kFirstTwo,
                    {0, 30, 60, 90}},
        FailureCase{"StoreLacksAnInstaller", [](auto& t) { t.TruncateStore(5); }, "", {0, 30, 60}},
        // The installers are larger than 16 bytes: writing the first one fails.
        FailureCase{"StoreWriteFails", [](auto& t) { t.LimitFileSizes(16); }, "", {0}},
        FailureCase{"TemporaryFolderCannotHoldAFolder",
                    [](auto& t) {
                        // A regular file is given as the temporary folder, with a trailing
                        // separator, so no folder can be created inside it.
                        WriteFile(t.Home() / "not-a-folder", "file");
                        t.SetTempDir(text::Utf8ToWide((t.Home() / "not-a-folder").string()) + L"/");
                    },
                    "",
                    {0}},
        FailureCase{"NoTemporaryFolder", [](auto& t) { t.SetTempDir(L""); }, "", {}},
        FailureCase{"NoDocumentsFolder", [](auto& t) { t.SetDocuments(L""); }, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ludrin::app
