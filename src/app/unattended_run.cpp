/*
 * Drives the command line's operations through the form's button handlers and logs each operation,
 * outcome and archive event. Watch hooks the archiver's callbacks before anything runs, so every
 * entry and error that the extraction meets is written down. In a quiet run it also fixes the
 * answers to overwrite, password and failure questions. Run then triggers the buttons in order,
 * turns each end into an exit code through ConclusionOf, and stops at the first operation that
 * does not succeed.
 */
#include "app/unattended_run.hpp"

#include "zip/unattended_answers.hpp"

#include <string>

namespace ludrin::app {
namespace {

// Log names for the archiver's answers; fxaAbort and any value outside the enumerators both read
// Abort.
const wchar_t* ActionName(zip::TZipAction action) {
    switch (action) {
    case zip::TZipAction::fxaRetry:
        return L"Retry";
    case zip::TZipAction::fxaIgnore:
        return L"Ignore";
    case zip::TZipAction::fxaAbort:
        break;
    }
    return L"Abort";
}

// Log names for an entry's result; failed and any unlisted value both read failed.
const wchar_t* EntryOutcomeName(zip::ZipEntryOutcome outcome) {
    switch (outcome) {
    case zip::ZipEntryOutcome::extracted:
        return L"extracted";
    case zip::ZipEntryOutcome::skipped:
        return L"skipped";
    case zip::ZipEntryOutcome::keptCorrupt:
        return L"kept damaged";
    case zip::ZipEntryOutcome::failed:
        break;
    }
    return L"failed";
}

// The command-line switch of each operation, for the log; buttons that are not operations read
// "?".
const wchar_t* OperationName(FormButton button) {
    switch (button) {
    case FormButton::InstallBase:
        return L"/base";
    case FormButton::InstallComplete:
        return L"/advanced";
    case FormButton::Uninstall:
        return L"/uninstall";
    case FormButton::Close:
    case FormButton::HelpBase:
    case FormButton::HelpComplete:
        break;
    }
    return L"?";
}

} // namespace

void UnattendedRun::Shown(std::wstring_view text, int answer) {
    log_.Line(L"message: " + std::wstring(text) + L" [answer " + std::to_wstring(answer) + L"]");
}

void UnattendedRun::Watch(zip::TZipBaseArchiver& archiver) {
    // Logs each entry as the archiver asks to confirm it; the confirm flag is left as it was
    // given.
    archiver.OnConfirmProcessFile = [this](zip::TZipBaseArchiver&, const std::wstring& fileName,
                                           zip::TZipProcessOperation, bool&) {
        log_.Line(L"entry " + fileName);
    };
    // Each entry's outcome once the batch has it, never before the file is written.
    archiver.OnEntryDone = [this](zip::TZipBaseArchiver&, const zip::ZipEntryReport& report) {
        log_.Line(std::wstring(EntryOutcomeName(report.outcome)) + L" " + report.name);
    };
    archiver.OnProcessFileFailure =
        [this](zip::TZipBaseArchiver& sender, const std::wstring& fileName,
               zip::TZipProcessOperation, std::int32_t nativeError, std::int32_t,
               const std::wstring& errorMessage, zip::TZipAction& action) {
            log_.Line(L"error " + fileName + L": " + errorMessage);
            // In a quiet run the fixed answer from UnattendedAnswers is taken. Otherwise the
            // archiver's own default is asked for, given the native error and its message. Either
            // way the answer is logged right after the error.
            action = quiet_ ? zip::UnattendedAnswers::kFailure
                            : sender.DefaultFailureAnswer(nativeError, errorMessage);
            log_.Line(L"answer " + std::wstring(ActionName(action)));
        };
    // Outside a quiet run the overwrite and password prompts keep whatever handlers the archiver
    // already had.
    if (quiet_) {
        archiver.OnConfirmOverwrite = [](zip::TZipBaseArchiver&, const std::wstring&, std::wstring&,
                                         bool& confirm) {
            confirm = zip::UnattendedAnswers::kOverwrite;
        };
        archiver.OnPassword = [](zip::TZipBaseArchiver&, const std::wstring&, std::string&,
                                 bool& skipFile) {
            skipFile = zip::UnattendedAnswers::kSkipEntryWithoutPassword;
        };
    }
}

int UnattendedRun::Run(TFormMain& form, std::span<const FormButton> operations) {
    // Watch must come before the first button click, so that the extraction's events are logged.
    Watch(form.Archiver);
    int code = kExitSuccess;
    for (const FormButton operation : operations) {
        log_.Line(L"operation " + std::wstring(OperationName(operation)));
        const OperationEnd end = form.ButtonClick(operation);
        log_.Line(L"outcome " + std::wstring(OutcomeName(end.outcome)));
        // The code is overwritten on each pass, so the result is that of the last operation run.
        // For example, with /base then /advanced, a failing /base gives 1 and /advanced never
        // runs.
        code = ConclusionOf(end).exitCode;
        // Only the base installation reports its archive batch, read through LastBatch after the
        // button click.
        if (operation == FormButton::InstallBase) {
            const auto& batch = form.Archiver.LastBatch();
            log_.Line(L"archive: " + std::to_wstring(batch.extracted) + L" of " +
                      std::to_wstring(batch.tagged) + L" entries extracted, " +
                      std::to_wstring(batch.skipped) + L" skipped, " +
                      std::to_wstring(batch.failed) + L" failures" +
                      (batch.aborted ? L", aborted" : L""));
        }
        if (code != kExitSuccess) {
            break;
        }
    }
    // The exit code is logged as the last line, after any break.
    log_.Line(L"exit code " + std::to_wstring(code));
    return code;
}

} // namespace ludrin::app
