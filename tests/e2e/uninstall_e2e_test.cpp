// The uninstallation through the real window: a prepared installation in the Wine user's
// folders, a real process named like the player, real clicks and message boxes.

#include "app/main_window_layout.hpp"
#include "app/uninstall_entry.hpp"
#include "e2e/installer_driver.hpp"
#include "e2e/wine_user_files.hpp"
#include "platform/text/utf.hpp"
#include "support/running_program.hpp"
#include "support/temp_dir.hpp"
#include "support/test_arguments.hpp"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace ludrin::e2e {
namespace {

namespace stdfs = std::filesystem;
using app::ControlId;
using ludrin::testing::Argument;
using ludrin::testing::RunningProgram;
using ludrin::testing::TempDir;
using ludrin::testing::WriteFile;

// Caption shared by the refusal box and the confirmation box; the outcome boxes use their own
// captions.
constexpr const wchar_t* kCaption = L"Ludrin - Disinstallazione.";

// Set-up runs in a fixed order: resolve the three shell folders, set aside what they already hold,
// write a fake installation and its entry, then start the installer and take its main window.
// Tear-down closes the installer before it removes the entry and brings back the set-aside paths.
class UninstallE2E : public ::testing::Test {
protected:
    void SetUp() override {
        documents_ = ShellFolder(CSIDL_PERSONAL);
        desktop_ = ShellFolder(CSIDL_DESKTOPDIRECTORY);
        appData_ = ShellFolder(CSIDL_APPDATA);
        // If these resolved to one folder, the player folder and the shortcut would share a root
        // and the removal checks could not tell them apart.
        ASSERT_NE(documents_, desktop_);
        // Whatever an earlier run left in these places is put aside and brought back.
        saved_ = std::make_unique<SetAside>(Owned());
        // The files and the entry exist before the installer process starts, so its window opens
        // over an installed state.
        Install();
        installer_ = std::make_unique<InstallerProcess>(Argument(L"installer"));
        window_ = installer_->MainWindow();
        ASSERT_NE(window_, nullptr) << "the installer's main window did not appear";
    }

    // The entry is removed here because a test can end with it still present, as the
    // incomplete-removal case does.
    void TearDown() override {
        installer_.reset();
        app::RemoveUninstallEntry();
        saved_.reset();
    }

    // The paths an installation occupies, one per shell folder; only these are set aside and
    // restored.
    std::vector<stdfs::path> Owned() const {
        return {documents_ / L"Ludrin", appData_ / L"brvdll", desktop_ / L"Ludrin 4.lnk"};
    }

    // File contents are placeholders: the checks only look at whether each path exists.
    void Install() {
        WriteFile(documents_ / L"Ludrin" / L"LUD.exe", "start program");
        WriteFile(documents_ / L"Ludrin" / L"Ludrin.exe", "player");
        WriteFile(appData_ / L"brvdll" / L"LibAV" / L"avcodec.dll", "library");
        WriteFile(appData_ / L"brvdll" / L"regset" / L"SettaggiLUD.ini", "[settings]");
        WriteFile(desktop_ / L"Ludrin 4.lnk", "shortcut");
        const app::InstallationLayout layout(
            app::FolderRoots{documents_.wstring(), desktop_.wstring(), appData_.wstring()});
        ASSERT_TRUE(
            app::WriteUninstallEntry(app::UninstallEntryValues(layout, {}, 0, L"20261212")));
    }

    // One file from each of the three places; true means a refused or declined uninstallation
    // removed nothing.
    bool AllInstalled() const {
        return stdfs::exists(documents_ / L"Ludrin" / L"Ludrin.exe") &&
               stdfs::exists(appData_ / L"brvdll" / L"regset" / L"SettaggiLUD.ini") &&
               stdfs::exists(desktop_ / L"Ludrin 4.lnk");
    }

    // The control is looked up by its numeric id among the main window's controls.
    HWND Control(ControlId id) const { return FindControl(window_, static_cast<int>(id)); }

    // Clicks "Disinstalla" and returns the message box that follows.
    MessageBoxInfo ClickUninstall() {
        Click(Control(ControlId::btnDisinstalla));
        auto box = installer_->WaitForMessageBox();
        // Throws rather than using ASSERT, because gtest's fatal assertions need a function
        // returning void.
        if (!box) {
            throw std::runtime_error("no message box appeared");
        }
        return *box;
    }

    // Modal to the installer. The top-most flag is checked natively: Wine makes only
    // system-modal boxes top-most, so it cannot be seen here.
    void ExpectOwned(const MessageBoxInfo& box) const { EXPECT_EQ(box.owner, window_); }

    stdfs::path documents_, desktop_, appData_;
    std::unique_ptr<SetAside> saved_;
    std::unique_ptr<InstallerProcess> installer_;
    HWND window_ = nullptr;
};

TEST_F(UninstallE2E, RefusesWhileThePlayerRunsThenAsksAndRemoves) {
    TempDir elsewhere;
    // A process named Ludrin.exe outside the player folder: the refusal depends on the process
    // name, not on where it runs from.
    RunningProgram player(elsewhere / L"player", L"Ludrin.exe");

    auto box = ClickUninstall();
    EXPECT_EQ(box.caption, kCaption);
    EXPECT_EQ(box.text,
              L"SPIACENTE!\r\n\r\nLudrin risulta essere Attivo.\r\n\r\nNon posso procedere "
              L"alla disinstallazione.\r\n\r\nChiudere Ludrin e riprovare.");
    EXPECT_EQ(MessageBoxButtons(box), std::vector<int>{IDOK});
    ExpectOwned(box);
    ASSERT_TRUE(AnswerAndWait(box, IDOK)) << "the message box stayed";
    EXPECT_TRUE(AllInstalled());

    player.Stop();
    // The bar's position before the answer, so declining can be shown to leave it unmoved.
    const HWND bar = Control(ControlId::ProgressBar1);
    const int barBefore = ProgressPosition(bar);
    box = ClickUninstall();
    EXPECT_EQ(box.caption, kCaption);
    EXPECT_EQ(box.text, L"ATTENZIONE!\r\n\r\nQUESTA FUNZIONE DISINSTALLER\u00C0 IN AUTOMATICO "
                        L"LUDRIN.\r\n\r\nTUTTE LE EVENTUALI IMPOSTAZIONI PERSONALI SARANNO "
                        L"ELIMINATE.\r\n\r\nSEI SICURO DI VOLER CONTINUARE ?");
    EXPECT_EQ(MessageBoxButtons(box), (std::vector<int>{IDYES, IDNO}));
    ExpectOwned(box);
    ASSERT_TRUE(AnswerAndWait(box, IDNO)) << "the message box stayed";
    EXPECT_TRUE(AllInstalled());
    EXPECT_EQ(ProgressPosition(bar), barBefore);

    box = ClickUninstall();
    ASSERT_TRUE(AnswerAndWait(box, IDYES)) << "the message box stayed";
    const auto outcome = installer_->WaitForMessageBox();
    ASSERT_TRUE(outcome.has_value()) << "no outcome message";
    EXPECT_EQ(outcome->caption, L" Disinstallazione Avvenuta con Successo.");
    EXPECT_EQ(outcome->text, L"OK!\r\n\r\nLudrin \u00E8 stato Disinstallato Correttamente.");
    ExpectOwned(*outcome);
    // After a full removal the bar stands at 100.
    EXPECT_EQ(ProgressPosition(bar), 100);
    EXPECT_FALSE(stdfs::exists(documents_ / L"Ludrin"));
    EXPECT_FALSE(stdfs::exists(appData_ / L"brvdll"));
    EXPECT_FALSE(stdfs::exists(desktop_ / L"Ludrin 4.lnk"));
    EXPECT_FALSE(app::UninstallEntryExists()) << "the list still names Ludrin";
    // Only the Ludrin folders go; the user's Documents and AppData folders themselves stay.
    EXPECT_TRUE(stdfs::exists(documents_));
    EXPECT_TRUE(stdfs::exists(appData_));
    ASSERT_TRUE(AnswerAndWait(*outcome, IDOK)) << "the message box stayed";

    // Nothing left: a second run says so.
    box = ClickUninstall();
    // With the files and the entry gone, a further click gets the not-installed message instead of
    // a confirmation.
    EXPECT_EQ(box.caption, L" Disinstallazione Non Possibile.");
    EXPECT_EQ(box.text, L"Spiacente!\r\n\r\nLudrin non risulta essere Installato.");
    ASSERT_TRUE(AnswerAndWait(box, IDOK)) << "the message box stayed";
    // That message resets the bar to 0.
    EXPECT_EQ(ProgressPosition(bar), 0);
}

TEST_F(UninstallE2E, AFileHeldOpenInThePlayerFolderGivesTheIncompleteWarning) {
    const auto held = documents_ / L"Ludrin" / L"Ludrin.exe";
    // Sharing only read access, without FILE_SHARE_DELETE, makes any attempt to delete this file
    // fail while the handle is open.
    const HANDLE file = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    auto box = ClickUninstall();
    ASSERT_TRUE(AnswerAndWait(box, IDYES)) << "the message box stayed";
    const auto outcome = installer_->WaitForMessageBox();
    // Closed before the assertions, so a failing ASSERT cannot leave the file held open for
    // tear-down.
    CloseHandle(file);
    ASSERT_TRUE(outcome.has_value()) << "no outcome message";
    EXPECT_EQ(outcome->caption, L" Disinstallazione Incompleta.");
    EXPECT_EQ(outcome->text, L"ATTENZIONE!\r\n\r\nAlcuni file di Ludrin non sono stati "
                             L"rimossi.\r\n\r\nChiudere i programmi che potrebbero "
                             L"utilizzarli e riprovare.");
    EXPECT_EQ(MessageBoxButtons(*outcome), std::vector<int>{IDOK});
    ExpectOwned(*outcome);
    // The bar still reaches 100 when some files could not be removed.
    EXPECT_EQ(ProgressPosition(Control(ControlId::ProgressBar1)), 100);
    EXPECT_TRUE(stdfs::exists(held));
    // The player folder stays, and with it the entry that can start the uninstallation again.
    EXPECT_TRUE(app::UninstallEntryExists());
    // Everything not held open is removed: the other file in the player folder, the settings
    // folder and the shortcut.
    EXPECT_FALSE(stdfs::exists(documents_ / L"Ludrin" / L"LUD.exe"));
    EXPECT_FALSE(stdfs::exists(appData_ / L"brvdll"));
    EXPECT_FALSE(stdfs::exists(desktop_ / L"Ludrin 4.lnk"));
    ASSERT_TRUE(AnswerAndWait(*outcome, IDOK)) << "the message box stayed";
}

} // namespace
} // namespace ludrin::e2e
