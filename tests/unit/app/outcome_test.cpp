// How operations end: one table from an end to the message shown and the exit code that
// scripts get, and the ends the real operations report through ButtonClick.

#include "app/form_main.hpp"
#include "app/outcome.hpp"
#include "operation_test.hpp"
#include "support/running_program.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace ludrin::app {
namespace {

using enum Operation;
using enum Outcome;

TEST(OutcomeTableTest, EachEndHasItsMessageAndItsExitCode) {
    const struct {
        OperationEnd end;
        const OperationMessage* message;
        int exitCode;
    } cases[] = {
        {{Base, Succeeded}, &kBaseDone, 0},
        {{Base, Failed}, &kBaseFailed, 1},
        {{Base, PlayerRunning}, &kBasePlayerRunning, 4},
        {{Advanced, Succeeded}, &kAdvancedDone, 0},
        {{Advanced, Failed}, &kAdvancedFailed, 1},
        {{Advanced, NotInstalled}, &kAdvancedNotInstalled, 1},
        {{Advanced, PlayerRunning}, &kAdvancedPlayerRunning, 4},
        {{Uninstall, Succeeded}, &kUninstallDone, 0},
        {{Uninstall, Failed}, &kUninstallIncomplete, 6},
        {{Uninstall, FilesLeft}, &kUninstallIncomplete, 6},
        {{Uninstall, NotInstalled}, &kUninstallNotInstalled, 5},
        {{Uninstall, PlayerRunning}, &kUninstallPlayerRunning, 4},
        {{Uninstall, Declined}, nullptr, 1},
        {{Action, Succeeded}, nullptr, 0},
        {{Action, Failed}, &kActionFailed, 1},
        {{StartUp, Succeeded}, nullptr, 0},
        {{StartUp, DamagedInstaller}, &kDamagedInstaller, 2},
        // Ends that no operation reaches are that operation's failure, never a success.
        {{Base, NotInstalled}, &kBaseFailed, 1},
        {{Advanced, Declined}, &kAdvancedFailed, 1},
        {{Action, FilesLeft}, &kActionFailed, 1},
        {{StartUp, Failed}, &kActionFailed, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.end.operation)) + "/" +
                     std::to_string(static_cast<int>(c.end.outcome)));
        const Conclusion conclusion = ConclusionOf(c.end);
        EXPECT_EQ(conclusion.message, c.message);
        EXPECT_EQ(conclusion.exitCode, c.exitCode);
    }
}

class OperationEndTest : public testing::OperationTest {
protected:
    ludrin::testing::ProcessNameLock lock_; // the operations look for a running player
};

// The end that ButtonClick answers is the one whose message the user saw.
TEST_F(OperationEndTest, TheEndReportedIsTheEndShown) {
    const struct {
        const char* name;
        FormButton button;
        int answer; // to the uninstallation's question
        OperationEnd end;
    } cases[] = {
        {"base without a payload", FormButton::InstallBase, kIdOk, {Base, Failed}},
        {"advanced without a player", FormButton::InstallComplete, kIdOk, {Advanced, NotInstalled}},
        {"nothing to uninstall", FormButton::Uninstall, kIdOk, {Uninstall, NotInstalled}},
        {"help", FormButton::HelpBase, kIdOk, {Action, Succeeded}},
    };
    form_.FormCreate();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view_.messages.clear();
        view_.answers = {c.answer};
        EXPECT_EQ(form_.ButtonClick(c.button), c.end);
        const auto* message = ConclusionOf(c.end).message;
        if (message == nullptr) {
            EXPECT_TRUE(view_.messages.empty());
        } else {
            ASSERT_EQ(view_.messages.size(), 1u);
            EXPECT_EQ(view_.messages[0].text, message->text);
        }
    }
}

TEST_F(OperationEndTest, ADeclinedUninstallationIsNoSuccessAndSaysNothingMore) {
    ludrin::testing::WriteFile(home_ / "Documents" / "Ludrin" / "Ludrin.exe", "player");
    view_.answers = {kIdNo};
    EXPECT_EQ(form_.ButtonClick(FormButton::Uninstall), (OperationEnd{Uninstall, Declined}));
    ExpectOnlyMessage(kUninstallConfirm);
    EXPECT_NE(ConclusionOf({Uninstall, Declined}).exitCode, kExitSuccess);
    EXPECT_TRUE(std::filesystem::exists(home_ / "Documents" / "Ludrin" / "Ludrin.exe"));
}

// A success the user was never told of is reported as the failure that was shown instead.
TEST_F(OperationEndTest, ASuccessWhoseMessageCannotShowEndsAsAFailure) {
    ludrin::testing::WriteFile(home_ / "Documents" / "Ludrin" / "Ludrin.exe", "player");
    view_.answers = {kIdYes};
    view_.onMessage = [](const std::wstring& text) {
        if (text == kUninstallDone.text) {
            throw std::runtime_error("no box");
        }
    };
    EXPECT_EQ(form_.ButtonClick(FormButton::Uninstall), (OperationEnd{Uninstall, Failed}));
    ASSERT_EQ(view_.messages.size(), 3u); // the question, the success that broke, the failure
    EXPECT_EQ(view_.messages[2].text, kUninstallIncomplete.text);
}

} // namespace
} // namespace ludrin::app
