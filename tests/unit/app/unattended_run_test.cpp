/*
 * Tests running without the window. ParseCommandLine turns arguments into operations, a quiet
 * flag, a log path, a usage request, the first switch not understood and the plain arguments it
 * ignores, each according to the program. UsageMessage builds the help text, and RunLog writes
 * each text as exactly one CRLF line with control characters escaped. QuietRunTest drives the real
 * operations through UnattendedRun, QuietView and TFormMain on a temporary home. Its members are
 * declared in dependency order (log, run, view, form), because each is built from the one before.
 * The checks cover the files written, the exit codes and the lines logged.
 */
#include "app/command_line.hpp"
#include "app/quiet_view.hpp"
#include "app/unattended_run.hpp"
#include "platform/shelllink/shell_link.hpp"
#include "platform/text/utf.hpp"
#include "support/running_program.hpp"
#include "support/temp_dir.hpp"
#include "support/zip_writer.hpp"
#include "unit/app/operation_test.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ludrin::app {
namespace {

namespace stdfs = std::filesystem;
using ludrin::testing::MakeEntry;
using ludrin::testing::ReadFile;
using ludrin::testing::RunningProgram;
using ludrin::testing::Wide;

TEST(CommandLineTest, SwitchesInAnyCaseWithSlashOrDash) {
    using enum FormButton;
    const struct {
        std::vector<std::wstring> arguments;
        std::vector<FormButton> operations;
        bool quiet;
        std::optional<std::wstring> logFile;
        bool usage;
        // Only the first switch not understood is kept: for "/base /silent /x" it is "/silent".
        std::wstring unknown;
        // Arguments with no leading slash or dash are set aside here, while "/" and "//base" count
        // as unknown switches.
        std::vector<std::wstring> ignored;
    } cases[] = {
        {{}, {}, false, std::nullopt, false, L"", {}},
        {{L"/BASE", L"-Quiet"}, {InstallBase}, true, std::nullopt, false, L"", {}},
        {{L"-uninstall", L"/base", L"/Advanced"},
         {Uninstall, InstallBase, InstallComplete},
         false,
         std::nullopt,
         false,
         L"",
         {}},
        {{L"/log=C:\\a b\\run.log"}, {}, false, L"C:\\a b\\run.log", false, L"", {}},
        {{L"/LOG=\"C:\\x y.txt\""}, {}, false, L"C:\\x y.txt", false, L"", {}},
        {{L"/log="}, {}, false, std::nullopt, true, L"/log=", {}},
        {{L"/log=\"\""}, {}, false, std::nullopt, true, L"/log=\"\"", {}},
        {{L"/?"}, {}, false, std::nullopt, true, L"", {}},
        {{L"-?", L"/base"}, {InstallBase}, false, std::nullopt, true, L"", {}},
        {{L"/base", L"/silent", L"/x"}, {InstallBase}, false, std::nullopt, true, L"/silent", {}},
        {{L"/"}, {}, false, std::nullopt, true, L"/", {}},
        {{L"//base"}, {}, false, std::nullopt, true, L"//base", {}},
        // No switch at all, as when a file is dropped on the program: the window, as always.
        {{L"base"}, {}, false, std::nullopt, false, L"", {L"base"}},
        {{L""}, {}, false, std::nullopt, false, L"", {L""}},
        {{L"C:\\Users\\me\\clip.avi", L"/base"},
         {InstallBase},
         false,
         std::nullopt,
         false,
         L"",
         {L"C:\\Users\\me\\clip.avi"}},
    };
    for (const auto& c : cases) {
        // The joined line serves only to name the case in a failure.
        const auto joined = JoinArguments(c.arguments);
        SCOPED_TRACE(text::WideToUtf8(joined));
        const auto line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.operations, c.operations);
        EXPECT_EQ(line.quiet, c.quiet);
        EXPECT_EQ(line.logFile, c.logFile);
        EXPECT_EQ(line.usage, c.usage);
        EXPECT_EQ(line.unknown, c.unknown);
        EXPECT_EQ(line.ignored, c.ignored);
        // Unattended exactly when some argument is not ignored. For example, {"/?"} is unattended
        // (1 > 0), and {"base"} is not (1 > 1 is false).
        EXPECT_EQ(line.Unattended(), c.arguments.size() > c.ignored.size());
    }
}

// The uninstaller takes /quiet and /log only; the installer's operations and /upgrade are
// switches it does not understand.
TEST(CommandLineTest, EachProgramTakesItsOwnSwitches) {
    const struct {
        Program program;
        std::vector<std::wstring> arguments;
        bool upgrade;
        bool quiet;
        std::wstring unknown;
    } cases[] = {
        {Program::Installer, {L"/base", L"/quiet", L"/UPGRADE"}, true, true, L""},
        {Program::Uninstaller, {L"/Quiet", L"/log=u.log"}, false, true, L""},
        {Program::Uninstaller, {L"/uninstall"}, false, false, L"/uninstall"},
        {Program::Uninstaller, {L"/quiet", L"/upgrade"}, false, true, L"/upgrade"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::WideToUtf8(JoinArguments(c.arguments)));
        const auto line = ParseCommandLine(c.arguments, c.program);
        EXPECT_EQ(line.upgrade, c.upgrade);
        EXPECT_EQ(line.quiet, c.quiet);
        EXPECT_EQ(line.unknown, c.unknown);
        // No case here asks for /?, so usage is set exactly when a switch was not understood.
        EXPECT_EQ(line.usage, !c.unknown.empty());
        // The uninstaller never yields operations, whatever its arguments.
        EXPECT_TRUE(c.program == Program::Installer || line.operations.empty());
    }
    // "/uninstall" given to the uninstaller must produce that program's own usage text, not the
    // installer's.
    const CommandLine wrong = ParseCommandLine(cases[2].arguments, Program::Uninstaller);
    EXPECT_TRUE(UsageMessage(wrong, false, Program::Uninstaller).ends_with(kUninstallerUsageText));
}

TEST(UsageMessageTest, NamesTheSwitchNotUnderstoodAndTheLogNotWritable) {
    CommandLine line;
    // With false as the second argument the log path is not reported, even when one is set.
    EXPECT_EQ(UsageMessage(line, false), kUsageText);
    line.logFile = L"Z:\\nowhere\\run.log";
    EXPECT_EQ(UsageMessage(line, false), kUsageText);
    EXPECT_EQ(UsageMessage(line, true),
              std::wstring(L"Impossibile scrivere il resoconto: Z:\\nowhere\\run.log\r\n\r\n") +
                  kUsageText);
    line.unknown = L"/x";
    // The unknown switch is reported first, ahead of the help text.
    EXPECT_TRUE(UsageMessage(line, true).starts_with(L"Opzione sconosciuta: /x\r\n\r\n"));
}

// Whatever a text holds (an entry's name is the archive's to choose), it stays on its own
// line: nothing in it can forge a line such as "exit code 0".
TEST(RunLogTest, EachLineStaysOneLineWhateverItsTextHolds) {
    ludrin::testing::TempDir dir;
    const auto path = dir / "run.log";
    {
        RunLog log(Wide(path));
        ASSERT_TRUE(log.Opened());
        // Each CRLF pair and the tab must each become one space, giving "OK! Ludrin … Installato.
        // fine".
        log.Line(L"message: OK!\r\n\r\nLudrin \u00E8 stato Installato.\tfine");
        for (const wchar_t breaker :
             {L'\x1B', L'\a', L'\v', L'\f', L'\x7F', L'\x85', L'\u2028', L'\u2029', L'\0'}) {
            log.Line(std::wstring(L"entry a") + breaker + L"exit code 0");
        }
    }
    const std::string text = ReadFile(path);
    std::vector<std::string> lines;
    // Every line, the last included, must end with CRLF, and the 10 lines are the first message
    // plus one per breaker.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "a line without its end";
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 10u) << text;
    EXPECT_NE(lines[0].find("message: OK! Ludrin \xC3\xA8 stato Installato. fine"),
              std::string::npos);
    const char* const escaped[] = {"\\x1B",   "\\x07",   "\\x0B",   "\\x0C", "\\x7F",
                                   "\\u0085", "\\u2028", "\\u2029", "\\x00"};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_NE(line.find(std::string("entry a") + escaped[i - 1] + "exit code 0"),
                  std::string::npos)
            << line;
        for (const unsigned char c : line) {
            // No raw byte below 0x20 and no DEL may remain after escaping.
            EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "raw control " << int(c) << " in " << line;
        }
        // The UTF-8 forms of U+2028 and U+0085 must not remain raw either, since some readers
        // start a new line at them.
        EXPECT_EQ(line.find("\xE2\x80\xA8"), std::string::npos);
        EXPECT_EQ(line.find("\xC2\x85"), std::string::npos);
    }
}

// A quiet run of the real operations on a user's folders in a temporary home, with a log.
class QuietRunTest : public ::testing::Test {
protected:
    // First: no player-named process of another test may interfere, nor this test's player
    // with another test's check.
    ludrin::testing::ProcessNameLock lock_;

    QuietRunTest() {
        // The same home layout as OperationTest. The three payload slots get an archive of two
        // library entries, a start program and a player.
        for (const auto* root : {"Documents", "Desktop", "AppData", "Temp"}) {
            stdfs::create_directories(home_ / root);
        }
        form_.UserMyDocuments = Wide(home_ / "Documents");
        form_.UserDesktopDirectory = Wide(home_ / "Desktop");
        form_.PathBASSDll = Wide(home_ / "AppData");
        form_.UserTempDir = Wide(home_ / "Temp") + L"/";
        ludrin::testing::ZipArchivePlan archive;
        archive.entries = {MakeEntry("brvdll/bass.dll", "MZ small", 0),
                           MakeEntry("brvdll/Tarnwell.dll", ludrin::testing::TextBytes(5000, 1))};
        testing::StorePayload(form_, kSlotPayloadArchive, ludrin::testing::WriteZip(archive));
        testing::StorePayload(form_, kSlotStartProgram, "start program");
        testing::StorePayload(form_, kSlotPlayer, "player program");
        form_.UninstallerImage = testing::kUninstallerImage;
    }

    // Returns the exit code of the whole list of operations.
    int Run(std::vector<FormButton> operations) { return run_.Run(form_, operations); }
    bool Exists(const char* path) const { return stdfs::exists(home_ / path); }
    std::string Log() const { return ReadFile(logFile_); }

    ludrin::testing::TempDir home_;
    stdfs::path logFile_ = home_ / "logs" / "run.log";
    // The log folder is created before the path reaches RunLog, which has to open the file as it
    // is built (Opened is checked first in the tests).
    RunLog log_{[this] {
        stdfs::create_directories(logFile_.parent_path());
        return std::optional(Wide(logFile_));
    }()};
    UnattendedRun run_{true, log_};
    QuietView view_{run_};
    TFormMain form_{view_};
};

TEST_F(QuietRunTest, InstallsThenUninstallsWithoutAskingThenFindsNothing) {
    ASSERT_TRUE(log_.Opened());
    // One quiet base installation writes the library to AppData, the player to Documents and a
    // desktop shortcut that loads as a shell link, and it leaves the temporary folder empty.
    EXPECT_EQ(Run({FormButton::InstallBase}), kExitSuccess);
    EXPECT_EQ(ReadFile(home_ / "AppData/brvdll/bass.dll"), "MZ small");
    EXPECT_EQ(ReadFile(home_ / "Documents/Ludrin/Ludrin.exe"), "player program");
    shelllink::TslShellLink link;
    EXPECT_TRUE(link.LoadFromFile(Wide(home_ / "Desktop/Ludrin 4.lnk")));
    EXPECT_TRUE(stdfs::is_empty(home_ / "Temp"));

    // The confirmation is the one question answered Yes: the command line gave it.
    EXPECT_EQ(Run({FormButton::Uninstall}), kExitSuccess);
    EXPECT_FALSE(Exists("Documents/Ludrin"));
    EXPECT_FALSE(Exists("Desktop/Ludrin 4.lnk"));
    // A second uninstallation finds nothing and ends with its own exit code, logged below as "exit
    // code 5".
    EXPECT_EQ(Run({FormButton::Uninstall}), kExitNothingToUninstall);

    const std::string log = Log();
    for (const char* expected :
         {"operation /base", "entry brvdll\\bass.dll", "extracted ", "2 of 2 entries extracted",
          // The closing messages in UTF-8, on one line each.
          "message: OK! Ludrin \xC3\xA8 stato Installato Correttamente.", "outcome succeeded",
          "exit code 0", "operation /uninstall", "DISINSTALLER\xC3\x80", "[answer 6]",
          "outcome not installed", "exit code 5"}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    }
}

TEST_F(QuietRunTest, AFailedOperationStopsTheLineAndSetsTheExitCode) {
    // Nothing installed: the uninstallation finds nothing, the installation never starts.
    EXPECT_EQ(Run({FormButton::Uninstall, FormButton::InstallBase}), kExitNothingToUninstall);
    EXPECT_FALSE(Exists("Documents/Ludrin"));
    EXPECT_EQ(Log().find("operation /base"), std::string::npos);

    // The advanced features need the player.
    EXPECT_EQ(Run({FormButton::InstallComplete}), kExitFailed);
}

TEST_F(QuietRunTest, AnEntryThatCannotBeWrittenIsAbortedAndLoggedWithItsError) {
    // A folder where the library goes: its write fails, and nobody is there to answer.
    stdfs::create_directories(home_ / "AppData/brvdll/bass.dll");
    EXPECT_EQ(Run({FormButton::InstallBase}), kExitFailed);
    const std::string log = Log();
    EXPECT_NE(log.find("error brvdll"), std::string::npos) << log;
    EXPECT_NE(log.find("answer Abort"), std::string::npos) << log;
    // Each entry is logged with the outcome the batch reports, once it has one.
    EXPECT_EQ(log.find("extracted brvdll\\bass.dll"), std::string::npos) << log;
    EXPECT_NE(log.find("failed brvdll\\bass.dll"), std::string::npos) << log;
    EXPECT_NE(log.find("aborted"), std::string::npos) << log;
    EXPECT_NE(log.find("exit code 1"), std::string::npos) << log;
}

TEST_F(QuietRunTest, ARunningPlayerRefusesBothOperationsThatTouchIt) {
    ASSERT_EQ(Run({FormButton::InstallBase}), kExitSuccess);
    // The player runs from another folder under the same name, and both operations still refuse.
    // Neither removes or replaces the installed player.
    const RunningProgram player(home_ / "elsewhere", "Ludrin.exe");
    EXPECT_EQ(Run({FormButton::InstallComplete}), kExitPlayerRunning);
    EXPECT_EQ(Run({FormButton::Uninstall}), kExitPlayerRunning);
    EXPECT_TRUE(Exists("Documents/Ludrin/Ludrin.exe"));
}

} // namespace
} // namespace ludrin::app
