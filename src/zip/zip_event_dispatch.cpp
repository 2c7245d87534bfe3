// The dispatch of the extraction events: the handler when one is assigned, else the
// default answer, which for questions is a dialog of the platform.

#include "platform/dialogs/zip_dialogs.hpp"
#include "zip/zip_reader.hpp"

namespace ludrin::zip {
namespace {

// A cancelled volume request: nothing to ask, the batch ends.
constexpr std::int32_t kVolumeRequestCancelled = 45;
// The default answer for this error is a dialog that offers only abort or ignore, with no retry.
constexpr std::int32_t kFileNameTooLong = 61;

// Any answer other than Retry or Ignore, Abort included, falls through to fxaAbort.
TZipAction ActionOf(dialogs::FailureAnswer answer) {
    switch (answer) {
    case dialogs::FailureAnswer::Retry:
        return TZipAction::fxaRetry;
    case dialogs::FailureAnswer::Ignore:
        return TZipAction::fxaIgnore;
    case dialogs::FailureAnswer::Abort:
        break;
    }
    return TZipAction::fxaAbort;
}

} // namespace

void TZipBaseArchiver::DoOnConfirmOverwrite(const std::wstring& sourceFileName,
                                            std::wstring& destFileName, bool& confirm) {
    // An assigned handler replaces the dialog entirely, and it may rename destFileName to send the
    // entry to another file.
    if (OnConfirmOverwrite) {
        OnConfirmOverwrite(*this, sourceFileName, destFileName, confirm);
        return;
    }
    switch (dialogs::AskOverwrite(DialogOwner, destFileName, sourceFileName)) {
    case dialogs::OverwriteAnswer::Yes:
        confirm = true;
        break;
    case dialogs::OverwriteAnswer::No:
        confirm = false;
        break;
    // NoToAll and YesToAll also change OverwriteMode to omNever or omAlways, so later calls of
    // OverwriteConfirmed answer without asking.
    case dialogs::OverwriteAnswer::NoToAll:
        confirm = false;
        Options.OverwriteMode = TZipOverwriteMode::omNever;
        break;
    case dialogs::OverwriteAnswer::YesToAll:
        confirm = true;
        Options.OverwriteMode = TZipOverwriteMode::omAlways;
        break;
    }
}

void TZipBaseArchiver::DoOnConfirmProcessFile(const std::wstring& fileName,
                                              TZipProcessOperation operation, bool& confirm) {
    // With no handler, confirm keeps the caller's value; ProcessEntry passes true, so the entry is
    // processed.
    if (OnConfirmProcessFile) {
        OnConfirmProcessFile(*this, fileName, operation, confirm);
    }
}

void TZipBaseArchiver::DoOnProcessFileFailure(const std::wstring& fileName,
                                              TZipProcessOperation operation,
                                              std::int32_t nativeError, std::int32_t errorCode,
                                              const std::wstring& errorMessage,
                                              TZipAction& action) {
    // A handler that leaves action untouched keeps the caller's preset, which is fxaIgnore from
    // ProcessEntry.
    if (OnProcessFileFailure) {
        OnProcessFileFailure(*this, fileName, operation, nativeError, errorCode, errorMessage,
                             action);
        return;
    }
    action = DefaultFailureAnswer(nativeError, errorMessage);
}

// For example, nativeError 45 aborts without a dialog, 61 asks abort or ignore, and any other code
// asks the full failure question.
TZipAction TZipBaseArchiver::DefaultFailureAnswer(std::int32_t nativeError,
                                                  const std::wstring& errorMessage) const {
    if (nativeError == kVolumeRequestCancelled) {
        return TZipAction::fxaAbort;
    }
    if (nativeError == kFileNameTooLong) {
        return ActionOf(dialogs::AskAbortOrIgnore(DialogOwner, errorMessage));
    }
    return ActionOf(dialogs::AskProcessingFailure(DialogOwner, errorMessage));
}

void TZipBaseArchiver::DoOnExtractFile(std::wstring& fileName, std::uint32_t& fileAttr,
                                       const std::string& comment) {
    // The handler may change the name and attributes before ExtractTaggedFile checks the name and
    // places the entry.
    if (OnExtractFile) {
        OnExtractFile(*this, fileName, fileAttr, comment);
    }
}

// Called after EntryDone has counted the entry, so a handler sees the batch totals already
// updated.
void TZipBaseArchiver::DoOnEntryDone(const ZipEntryReport& report) {
    if (OnEntryDone) {
        OnEntryDone(*this, report);
    }
}

} // namespace ludrin::zip
