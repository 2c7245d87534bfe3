/*
 * Opens an archive for reading, holds its loaded directory, decodes single entries through ZipRun,
 * and answers the run's password, progress and disk-full requests with the assigned events or
 * default dialogs. OpenArchive() picks a mode by probing the file, then calls OpenArchive(mode),
 * which checks the name and mode, closes any open archive and hands over to InternalOpenArchive.
 * InternalOpenArchive opens the stream, searches for the central directory end and loads the
 * directory. FActive is set only once loading has succeeded, and CloseArchive clears it before
 * releasing the directory and the stream. Creating archives, in-memory archives and .exe files are
 * refused.
 */
#include "zip/zip_reader.hpp"

#include "platform/dialogs/zip_dialogs.hpp"
#include "platform/fs/archive_file.hpp"
#include "platform/fs/fs.hpp"
#include "platform/fs/path_separator.hpp"
#include "platform/text/ascii_case.hpp"
#include "platform/text/code_pages.hpp"
#include "platform/text/utf.hpp"
#include "zip/zip_directory.hpp"
#include "zip/zip_error.hpp"
#include "zip/zip_run.hpp"
#include "zip/zip_stream.hpp"
#include "zip/zip_target_path.hpp"

#include <algorithm>

namespace ludrin::zip {
namespace {

// The archive's file name is a Windows path on every host: a drive's colon ends its folder.
constexpr bool EndsWindowsFolder(wchar_t c) {
    // A drive's colon ends the folder too, so "C:setup.zip" has the name "setup.zip".
    return fs::IsWindowsSeparator(c) || c == L':';
}

std::wstring_view FileNamePart(std::wstring_view path) {
    return fs::NamePart(path, EndsWindowsFolder);
}

// The text from the last dot of the file-name part, ASCII-lowered: "Setup.EXE" gives ".exe"; no
// dot gives an empty string.
std::wstring LowerExtension(const std::wstring& path) {
    const std::wstring_view name = FileNamePart(path);
    const auto dot = name.rfind(L'.');
    return dot == std::wstring_view::npos ? std::wstring() : text::AsciiLowered(name.substr(dot));
}

} // namespace

TZipBaseArchiver::TZipBaseArchiver() = default;

TZipBaseArchiver::~TZipBaseArchiver() {
    CloseArchive();
}

void TZipBaseArchiver::OpenArchive(std::uint16_t mode) {
    FUpdated = false;
    if (!InMemory && FileNamePart(FileName).empty()) {
        throw EZipException(native::kBlankFileName, Name);
    }
    // These checks run before anything is closed, so a refused open keeps the current archive; an
    // in-memory archive passes only in create mode.
    if (mode != kOpenModeCreate && !fs::FileExists(FileName)) {
        throw EZipException(native::kFileNotFound, Name, {text::WideToUtf8(FileName)});
    }
    if (mode != kOpenModeCreate && InMemory) {
        throw EZipException(native::kInMemoryCreateOnly, Name);
    }
    CloseArchive();
    IsCustomStream = false;
    FFileOpenMode = mode;
    InternalOpenArchive();
}

void TZipBaseArchiver::OpenArchive() {
    if (!InMemory && FileNamePart(FileName).empty()) {
        throw EZipException(native::kBlankFileNameNoArgs, Name);
    }
    // Probes the file: if it opens read-write deny-write that mode is used, a FileOpenError falls
    // back to read deny-none, and a missing file or in-memory archive keeps create mode, which
    // InternalOpenArchive refuses.
    std::uint16_t mode = kOpenModeCreate;
    if (!InMemory && fs::FileExists(FileName)) {
        try {
            fs::ArchiveFile::Open(FileName, fs::kOpenReadWrite | fs::kShareDenyWrite);
            mode = fs::kOpenReadWrite | fs::kShareDenyWrite;
        } catch (const fs::FileOpenError&) {
            mode = fs::kOpenRead | fs::kShareDenyNone;
        }
    }
    OpenArchive(mode);
}

void TZipBaseArchiver::InternalOpenArchive() {
    // Create mode and in-memory archives end here, after any previous archive was closed.
    if (FFileOpenMode == kOpenModeCreate || InMemory) {
        throw EZipUnsupported("Creating archives is not supported: this component only reads");
    }
    SpanningMode = TZipSpanningMode::smNone;
    // An extension that contains ".exe", in any case, is refused before the file is opened.
    if (LowerExtension(FileName).find(L".exe") != std::wstring::npos) {
        throw EZipUnsupported("Self-extracting archives (\"" + text::WideToUtf8(FileName) +
                              "\") are not opened by this reader");
    }
    // The file stays open from here on, also when loading fails: the next open or close
    // releases it.
    FCompressedStream =
        std::make_unique<FileZipStream>(fs::ArchiveFile::Open(FileName, FFileOpenMode));
    FDMHandle = std::make_unique<TZipDirManager>(*FCompressedStream);
    const CentralDirEndSearch end = GetCentralDirEnd(*FCompressedStream);
    // The Zip64 escape in diskNumber passes, since the real number then sits in the Zip64 records.
    if (end.found && end.record.diskNumber != 0 && end.record.diskNumber != kZip64Escape16) {
        throw EZipException(native::kCannotOpenArchive); // one volume of a multi-volume set
    }
    // Without an end record the archive is refused unless OpenCorruptedArchives is set; LoadDir
    // then gets the failed search and the flag.
    if (!end.found && !OpenCorruptedArchives) {
        FDMHandle.reset();
        FCompressedStream.reset();
        throw EZipException(native::kArchiveDamaged, Name);
    }
    LoadDir(*FDMHandle, {Options.OEMFileNames, OpenCorruptedArchives}, &end);
    // Set only after LoadDir returns, so DMHandle, Count and the Find methods never see a
    // half-loaded directory.
    FActive = true;
    if (AfterOpen) {
        AfterOpen(*this);
    }
}

void TZipBaseArchiver::CloseArchive() {
    // Nothing is ever written: a pure reader has no pending modifications to complete.
    FActive = false;
    // The directory manager was built on the stream, so it goes first.
    FDMHandle.reset();
    FCompressedStream.reset();
}

ZipDecodeResult TZipBaseArchiver::DecodeItem(std::size_t index, ZipOutput& out) {
    ZipRun run(*this, false);
    // If Decode throws, the skip and cancel flags of the earlier run stay.
    const ZipDecodeResult result = run.Decode(index, out);
    FLastSkipped = run.skipFile;
    FLastCancelled = run.cancel;
    return result;
}

bool TZipBaseArchiver::ExtractItem(std::size_t index, ZipOutput& out) {
    ZipRun run(*this, false);
    // Record is declared after run and so destroyed before it: the flags are copied even when
    // Extract throws.
    struct Record {
        TZipBaseArchiver& owner;
        const ZipRun& run;
        ~Record() {
            owner.FLastSkipped = run.skipFile;
            owner.FLastCancelled = run.cancel;
        }
    } record{*this, run};
    return run.Extract(index, out);
}

bool TZipBaseArchiver::RunAskPassword(const std::wstring& storedName) {
    // The handler or dialog edits a copy, which replaces FPassword whether or not the entry is
    // skipped.
    std::string newPassword = FPassword;
    bool skip = false;
    DoOnPassword(storedName, newPassword, skip);
    FPassword = newPassword;
    return skip;
}

void TZipBaseArchiver::RunProgress(const std::wstring& fileName, double fileProgress,
                                   double overallProgress, TZipProcessOperation operation,
                                   bool& cancel) {
    // Both handlers share one cancel flag, so the overall handler sees a cancel set by the file
    // handler.
    DoOnFileProgress(fileName, fileProgress, operation, TZipProgressPhase::ppProcess, cancel);
    DoOnOverallProgress(overallProgress, operation, TZipProgressPhase::ppProcess, cancel);
}

bool TZipBaseArchiver::RunDiskFull() {
    bool cancelled = false;
    // Volume 0 and the archive's name are reported; without an OnDiskFull handler DoOnDiskFull
    // raises disk-full instead of returning.
    DoOnDiskFull(0, FileName, cancelled);
    return cancelled;
}

void TZipBaseArchiver::DoOnOverallProgress(double progress, TZipProcessOperation operation,
                                           TZipProgressPhase phase, bool& cancel) {
    if (OnOverallProgress) {
        OnOverallProgress(*this, progress, operation, phase, cancel);
    }
}

void TZipBaseArchiver::DoOnFileProgress(const std::wstring& fileName, double progress,
                                        TZipProcessOperation operation, TZipProgressPhase phase,
                                        bool& cancel) {
    if (OnFileProgress) {
        OnFileProgress(*this, fileName, progress, operation, phase, cancel);
    }
}

void TZipBaseArchiver::DoOnPassword(const std::wstring& fileName, std::string& newPassword,
                                    bool& skipFile) {
    if (OnPassword) {
        OnPassword(*this, fileName, newPassword, skipFile);
        return;
    }
    // Without a handler the dialog asks; its text goes through WideToAnsi, and a cancelled dialog
    // (no value) skips the entry.
    if (const auto typed = dialogs::AskPassword(DialogOwner, fileName)) {
        newPassword = text::WideToAnsi(*typed);
        skipFile = false;
    } else {
        skipFile = true;
    }
}

void TZipBaseArchiver::DoOnDiskFull(std::int32_t volumeNumber, const std::wstring& volumeFileName,
                                    bool& cancel) {
    if (OnDiskFull) {
        OnDiskFull(*this, volumeNumber, volumeFileName, cancel);
    } else {
        throw EZipException(native::kDiskFull);
    }
}

} // namespace ludrin::zip
