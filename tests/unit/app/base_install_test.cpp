/*
 * Drives the base installation through the main form's InstallBase button against a fake home
 * folder and checks what it leaves behind: the shared libraries unpacked below AppData from the
 * stored payload archive, the start and player programs and the uninstaller in the player folder,
 * a desktop shortcut, an entry in the user registry, and a progress bar that rises from 0 to 100.
 * BaseInstallTest fills the form's store in SetUp, so each test starts with a complete store, and
 * tests replace single slots with Store before they click. BaseInstallFailure adds public helpers
 * so that each FailureCase's arrange function can break one input or folder before the click;
 * afterwards one shared test requires the failure message, no uninstall entry and an archiver that
 * is no longer active.
 */
#include "app/uninstall_entry.hpp"
#include "platform/registry/user_registry.hpp"
#include "platform/shelllink/shell_link.hpp"
#include "support/running_program.hpp"
#include "support/temp_dir.hpp"
#include "support/zip_writer.hpp"
#include "unit/app/operation_test.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

namespace ludrin::app {
namespace {

namespace stdfs = std::filesystem;
using ludrin::testing::MakeEntry;
using ludrin::testing::ReadFile;
using ludrin::testing::Wide;
using ludrin::testing::WriteFile;
using ludrin::testing::WriteZip;
using ludrin::testing::ZipArchivePlan;
using ludrin::testing::ZipEntryPlan;

// Orders values by name, then by data, so two values count as the same set member only when both
// name and data match. The sets built with it compare a key's values regardless of the order in
// which they were written.
bool ByName(const registry::Value& a, const registry::Value& b) {
    return a.name < b.name || (a.name == b.name && a.data < b.data);
}
using ValueSet = std::set<registry::Value, decltype(&ByName)>;

// Makes an entry with no data whose name ends in '/'. ExpectSharedLibraries treats such names as
// folders that must exist, not as files to compare.
ZipEntryPlan Folder(const std::string& name) {
    ZipEntryPlan entry = MakeEntry(name, "", 0);
    entry.externalAttr = 0x10;
    return entry;
}

// The shared library folder's shape: folders (one of them empty), stored and deflated files,
// one larger than an inflate step.
ZipArchivePlan PayloadArchive() {
    ZipArchivePlan plan;
    plan.entries = {
        Folder("brvdll/"),
        Folder("brvdll/regset/"),
        MakeEntry("brvdll/Tarnwell.dll", ludrin::testing::RandomBytes(300000, 1)),
        MakeEntry("brvdll/bass.dll", "MZ small", 0),
        Folder("doctotext/"),
        MakeEntry("doctotext/resources/readme.txt", ludrin::testing::TextBytes(5000, 2)),
    };
    return plan;
}

class BaseInstallTest : public testing::OperationTest {
protected:
    void SetUp() override {
        // The slot contents other than the archive are plain strings. The tests compare the
        // written programs byte for byte against them and never run them.
        Store(kSlotPayloadArchive, WriteZip(PayloadArchive()));
        Store(kSlotStartProgram, "start program");
        Store(kSlotPlayer, "player program");
        // Every slot from 3 up to kPayloadSlotCount gets filler content, so the store holds an
        // entry for each slot.
        for (std::size_t slot = 3; slot < kPayloadSlotCount; ++slot) {
            Store(slot, "codec installer");
        }
    }

    // Every entry of the payload archive below AppData, byte for byte.
    void ExpectSharedLibraries() const {
        // Relies on PayloadArchive giving the same entries here as when SetUp stored it.
        for (const auto& entry : PayloadArchive().entries) {
            const auto path = home_ / "AppData" / entry.name;
            if (entry.name.ends_with('/')) {
                EXPECT_TRUE(stdfs::is_directory(path)) << entry.name;
            } else {
                EXPECT_EQ(ReadFile(path), entry.data) << entry.name;
            }
        }
    }

    stdfs::path Player() const { return home_ / "Documents" / "Ludrin"; }
    stdfs::path Shortcut() const { return home_ / "Desktop" / "Ludrin 4.lnk"; }
};

TEST_F(BaseInstallTest, InstallsLibrariesProgramsAndShortcut) {
    form_.ButtonClick(FormButton::InstallBase);
    ExpectOnlyMessage(kBaseDone);
    ExpectSharedLibraries();
    EXPECT_TRUE(stdfs::is_directory(home_ / "AppData/brvdll/regset"));
    EXPECT_EQ(ReadFile(Player() / "LUD.exe"), "start program");
    EXPECT_EQ(ReadFile(Player() / "Ludrin.exe"), "player program");

    shelllink::TslShellLink link;
    ASSERT_TRUE(link.LoadFromFile(Wide(Shortcut())));
    EXPECT_EQ(link.LinkTarget, Wide(Player() / "LUD.exe"));
    EXPECT_EQ(link.WorkingDirectory, Wide(Player()));

    // At least three reports, the first 0 and the last 100, never decreasing in between.
    ASSERT_GE(view_.progress.size(), 3u);
    EXPECT_EQ(view_.progress.front(), 0);
    EXPECT_EQ(view_.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(view_.progress.begin(), view_.progress.end()));
    // The archiver must not be left active once the operation has ended.
    EXPECT_FALSE(form_.Archiver.Active());
    ExpectTempFolderEmpty();
}

// The entry says what was installed: everything written, the uninstaller's command lines,
// the player's icon. A player without a version resource gets no version and no publisher.
TEST_F(BaseInstallTest, TheListsEntryComesLastAndNamesWhatWasWritten) {
    // These values are left over from an earlier installation, and one of them is a value the
    // installer never writes. Because the sets below must match exactly, both have to be gone
    // after the run.
    registry::SetUserValues(
        UninstallEntryKey(),
        std::vector<registry::Value>{{L"DisplayVersion", L"0.9"}, {L"Stray", std::uint32_t{7}}});
    form_.ButtonClick(FormButton::InstallBase);
    ExpectOnlyMessage(kBaseDone);
    EXPECT_EQ(ReadFile(Player() / "UninstallLudrin.exe"), "MZun");

    // The sum covers every regular file under the home after the run, so the entry's size must
    // account for each file the installation wrote.
    std::uintmax_t written = 0;
    for (const auto& entry : stdfs::recursive_directory_iterator(home_.Path())) {
        written += entry.is_regular_file() ? entry.file_size() : 0;
    }
    const auto entry = registry::UserValues(UninstallEntryKey());
    ASSERT_TRUE(entry);
    // Builds the expected values with the same function and today's date. ValueSet then compares
    // content only, not order.
    const auto expected = UninstallEntryValues(form_.Layout(), {}, written, TodayAsInstallDate());
    EXPECT_EQ(ValueSet(entry->begin(), entry->end(), ByName),
              ValueSet(expected.begin(), expected.end(), ByName));
    // Order is checked only here: the expected list ends with DisplayName.
    EXPECT_EQ(expected.back().name, L"DisplayName");
}

TEST_F(BaseInstallTest, AnUpgradeReplacesThePlayersProgramsUnlessThePlayerRuns) {
    form_.ButtonClick(FormButton::InstallBase);
    Store(kSlotStartProgram, "newer start program");
    Store(kSlotPlayer, "newer player program");
    // With replacing turned on, the newer slot contents must reach the player folder, but not
    // while a player process is running.
    form_.ReplacePlayerPrograms = true;
    {
        // The lock keeps other tests' players out of the check. The player here runs from a folder
        // other than the player folder, so it is found by program name, not by path.
        const ludrin::testing::ProcessNameLock lock;
        const ludrin::testing::RunningProgram player(home_ / "elsewhere", "Ludrin.exe");
        view_.messages.clear();
        EXPECT_EQ(form_.ButtonClick(FormButton::InstallBase),
                  (OperationEnd{Operation::Base, Outcome::PlayerRunning}));
        ExpectOnlyMessage(kBasePlayerRunning);
        // The refused run leaves the first installation's player program in place.
        EXPECT_EQ(ReadFile(Player() / "Ludrin.exe"), "player program");
    }
    view_.messages.clear();
    // Outside the block, the same request succeeds and overwrites both programs.
    form_.ButtonClick(FormButton::InstallBase);
    ExpectOnlyMessage(kBaseDone);
    EXPECT_EQ(ReadFile(Player() / "LUD.exe"), "newer start program");
    EXPECT_EQ(ReadFile(Player() / "Ludrin.exe"), "newer player program");
}

TEST_F(BaseInstallTest, ASecondRunKeepsThePlayersProgramsAndRestoresLibraries) {
    form_.ButtonClick(FormButton::InstallBase);
    // Without ReplacePlayerPrograms, a repeated installation keeps a program the user changed,
    // brings back a deleted program from the store and restores the deleted library from the
    // archive.
    WriteFile(Player() / "LUD.exe", "changed by the user");
    stdfs::remove(home_ / "AppData/brvdll/Tarnwell.dll");
    stdfs::remove(Player() / "Ludrin.exe");
    view_.messages.clear();

    form_.ButtonClick(FormButton::InstallBase);
    ExpectOnlyMessage(kBaseDone);
    EXPECT_EQ(ReadFile(Player() / "LUD.exe"), "changed by the user");
    EXPECT_EQ(ReadFile(Player() / "Ludrin.exe"), "player program");
    ExpectSharedLibraries();
}

TEST_F(BaseInstallTest, NeverUsesAnArchivePlantedInTheTemporaryFolder) {
    ZipArchivePlan planted;
    planted.entries = {MakeEntry("brvdll/evil.dll", "planted")};
    const std::string plantedBytes = WriteZip(planted);
    // A readable archive is placed in the temporary folder as brvdll.zip. The run must neither
    // extract it nor change it, so its bytes are compared afterwards and ExpectTempFolderEmpty is
    // not called.
    WriteFile(home_ / "Temp/brvdll.zip", plantedBytes);

    form_.ButtonClick(FormButton::InstallBase);
    ExpectOnlyMessage(kBaseDone);
    EXPECT_FALSE(stdfs::exists(home_ / "AppData/brvdll/evil.dll"));
    ExpectSharedLibraries();
    EXPECT_EQ(ReadFile(home_ / "Temp/brvdll.zip"), plantedBytes);
}

TEST_F(BaseInstallTest, ProgressIsTruncatedNeverRoundedUp) {
    bool cancel = false;
    // Calls the progress handler directly, as the archiver would. 42.99 must show 42 and 99.9 must
    // show 99, so the bar reaches 100 only at the real end.
    for (const double progress : {0.0, 42.99, 99.9, 100.0}) {
        form_.ArchiverOverallProgress(form_.Archiver, progress, zip::TZipProcessOperation{},
                                      zip::TZipProgressPhase::ppProcess, cancel);
    }
    EXPECT_EQ(view_.progress, (std::vector<int>{0, 42, 99, 100}));
    // The handler never asks the archiver to stop.
    EXPECT_FALSE(cancel);
}

// The player folder says "installed" to the uninstallation, so it comes first: when it
// cannot be made, nothing else is written that no uninstallation would find.
TEST_F(BaseInstallTest, APlayerFolderThatCannotBeMadeFailsBeforeAnythingIsWritten) {
    // A regular file takes the player folder's path, so creating the folder fails.
    WriteFile(home_ / "Documents/Ludrin", "a file where the player folder goes");
    form_.ButtonClick(FormButton::InstallBase);
    ExpectOnlyMessage(kBaseFailed);
    // AppData stays empty and no shortcut exists, so the failure came before the libraries and the
    // shortcut were written.
    EXPECT_TRUE(stdfs::is_empty(home_ / "AppData"));
    EXPECT_FALSE(stdfs::exists(home_ / "Desktop/Ludrin 4.lnk"));
    ExpectTempFolderEmpty();
}

class BaseInstallFailure;

// Describes one way to break the base installation: a name for the generated test, the setup run
// before the click, and whether the run must be refused before any file is written or any progress
// is reported.
struct FailureCase {
    const char* name;
    void (*arrange)(BaseInstallFailure&);
    bool writesNothing; // refused before anything was written
};

// Exposes fixture members through public helpers so that the arrange functions, which are not
// members, can change the form, the store and the environment.
class BaseInstallFailure : public BaseInstallTest,
                           public ::testing::WithParamInterface<FailureCase> {
public:
    using BaseInstallTest::Store;
    // Replaces the four root folders the installation writes into. Each No...Folder case passes an
    // empty string for exactly one of them.
    void Roots(std::wstring temp, std::wstring documents, std::wstring desktop,
               std::wstring appData) {
        form_.UserTempDir = std::move(temp);
        form_.UserMyDocuments = std::move(documents);
        form_.UserDesktopDirectory = std::move(desktop);
        form_.PathBASSDll = std::move(appData);
    }
    const TFormMain& Form() const { return form_; }
    // Keeps only the first count stored files and drops the rest.
    void TruncateStore(std::size_t count) { form_.stFileStorage.Files.resize(count); }
    // The limit stays in force until limit_ is reset.
    void LimitFileSizes(rlim_t bytes) { limit_.emplace(bytes); }
    void NoUninstallerImage() { form_.UninstallerImage = {}; }
    void RegistryAt(const stdfs::path& folder) {
        // Points the user registry at folder through LUDRIN_USER_REGISTRY for as long as registry_
        // lives.
        registry_.emplace("LUDRIN_USER_REGISTRY", folder.string());
    }
    stdfs::path Home() const { return home_.Path(); }

protected:
    std::optional<testing::FileSizeLimit> limit_;
    std::optional<ludrin::testing::ScopedEnv> registry_;
};

TEST_P(BaseInstallFailure, EndsWithTheFailureMessage) {
    GetParam().arrange(*this);
    form_.ButtonClick(FormButton::InstallBase);
    // The limit is lifted right after the click, so the checks below run without it.
    limit_.reset();
    ExpectOnlyMessage(kBaseFailed);
    EXPECT_FALSE(form_.Archiver.Active());
    EXPECT_TRUE(std::is_sorted(view_.progress.begin(), view_.progress.end()));
    // The list never names a failed installation.
    EXPECT_FALSE(UninstallEntryExists());
    // A refusal must come before the first progress report and before anything lands in AppData or
    // Documents.
    if (GetParam().writesNothing) {
        EXPECT_TRUE(view_.progress.empty());
        EXPECT_TRUE(stdfs::is_empty(home_ / "AppData"));
        EXPECT_TRUE(stdfs::is_empty(home_ / "Documents"));
    }
    // The temporary folder is checked only when it exists.
    if (stdfs::is_directory(home_ / "Temp")) {
        ExpectTempFolderEmpty();
    }
}

ZipArchivePlan WithCorruptEntry() {
    ZipArchivePlan plan = PayloadArchive();
    // Index 2 is Tarnwell.dll. Its recorded CRC is changed, so the check of the extracted bytes
    // against it fails.
    plan.entries[2].crc = 0x12345678;
    return plan;
}

// Each case becomes its own EndsWithTheFailureMessage test, named after FailureCase::name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaseInstallFailure,
    ::testing::Values(
        // Without a user to ask, a damaged entry ends the batch with Abort.
        FailureCase{"DamagedEntry",
                    [](auto& t) { t.Store(kSlotPayloadArchive, WriteZip(WithCorruptEntry())); },
                    false},
        FailureCase{"PayloadIsNoArchive",
                    [](auto& t) { t.Store(kSlotPayloadArchive, "not an archive at all"); }, false},
        FailureCase{"ArchiveCannotBeWritten", [](auto& t) { t.LimitFileSizes(64); }, false},
        FailureCase{"StoreLacksThePlayer", [](auto& t) { t.TruncateStore(2); }, false},
        FailureCase{"PlayerProgramCannotBeWritten",
                    [](auto& t) {
                        // A folder where the program goes: not there, and cannot be written.
                        stdfs::create_directories(t.Home() / "Documents/Ludrin/Ludrin.exe");
                    },
                    false},
        FailureCase{"ShortcutCannotBeWritten",
                    [](auto& t) {
                        // Removes the desktop folder and puts a regular file in its place, so the
                        // shortcut has no folder to go into.
                        stdfs::remove(t.Home() / "Desktop");
                        WriteFile(t.Home() / "Desktop", "a file where the folder goes");
                    },
                    false},
        FailureCase{"UninstallerCannotBeWritten",
                    [](auto& t) {
                        // A folder at the uninstaller's path keeps the uninstaller file from being
                        // written.
                        stdfs::create_directories(t.Home() /
                                                  "Documents/Ludrin/UninstallLudrin.exe");
                    },
                    false},
        FailureCase{"InstallerCarriesNoUninstaller", [](auto& t) { t.NoUninstallerImage(); },
                    false},
        FailureCase{"EntryCannotBeWritten",
                    [](auto& t) {
                        // The registry location is a plain file, so the user registry cannot store
                        // the entry there.
                        WriteFile(t.Home() / "registry", "a file where the store goes");
                        t.RegistryAt(t.Home() / "registry");
                    },
                    false},
        FailureCase{"NoTemporaryFolder",
                    [](auto& t) {
                        // Each No...Folder case keeps three of the form's own roots and empties
                        // one.
                        t.Roots(L"", t.Form().UserMyDocuments, t.Form().UserDesktopDirectory,
                                t.Form().PathBASSDll);
                    },
                    true},
        FailureCase{"NoDocumentsFolder",
                    [](auto& t) {
                        t.Roots(t.Form().UserTempDir, L"", t.Form().UserDesktopDirectory,
                                t.Form().PathBASSDll);
                    },
                    true},
        FailureCase{"NoDesktopFolder",
                    [](auto& t) {
                        t.Roots(t.Form().UserTempDir, t.Form().UserMyDocuments, L"",
                                t.Form().PathBASSDll);
                    },
                    true},
        FailureCase{"NoAppDataFolder",
                    [](auto& t) {
                        t.Roots(t.Form().UserTempDir, t.Form().UserMyDocuments,
                                t.Form().UserDesktopDirectory, L"");
                    },
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ludrin::app
