// Extraction below the base folder: selection, the per-entry loop with its failure
// handler, and writing one entry with its time and attributes.

#include "platform/fs/fs.hpp"
#include "platform/fs/output_file.hpp"
#include "platform/fs/part_file.hpp"
#include "platform/fs/path_separator.hpp"
#include "platform/text/utf.hpp"
#include "zip/zip_error.hpp"
#include "zip/zip_reader.hpp"
#include "zip/zip_run.hpp"
#include "zip/zip_target_path.hpp"

#include <algorithm>
#include <exception>
#include <mutex>

namespace ludrin::zip {
namespace {

constexpr TZipProcessOperation kExtract = TZipProcessOperation::poExtract;

// One batch at a time in the whole process, whichever component runs it; the thread that
// holds it may enter again (an event handler extracting from another archive).
std::recursive_mutex& ProcessLock() {
    static std::recursive_mutex lock;
    return lock;
}

class FileOutput final : public ZipOutput {
public:
    explicit FileOutput(fs::OutputFile& file) : file_(file) {}
    std::size_t Write(std::span<const std::uint8_t> bytes) override { return file_.Write(bytes); }

private:
    fs::OutputFile& file_;
};

// Names every tagged entry's target as the batch will, before the first is written, so that
// no part file takes the name of an entry still to come.
void ClaimTargets(ZipRun& run, const TZipDirArray& dir, const std::wstring& destDir,
                  bool createDirs) {
    for (std::size_t i = 0; i < dir.Count(); ++i) {
        const std::wstring name = WithBackslashes(dir[i].Name);
        if (!dir[i].Tagged || IsUnplaceable(name)) {
            continue;
        }
        std::wstring relative = PlatformRelativePath(name);
        if (!createDirs) {
            relative = std::wstring(fs::NamePart(relative));
        }
        run.Claim(destDir + relative);
    }
}

// The tagged entries a second thread may decode while the batch writes.
std::vector<std::size_t> EntriesToDecodeAhead(const TZipDirArray& dir) {
    std::vector<std::size_t> entries;
    for (std::size_t i = 0; i < dir.Count(); ++i) {
        if (dir[i].Tagged && DecodeAhead::Suits(dir[i]) && !IsFolderEntry(dir[i])) {
            entries.push_back(i);
        }
    }
    return entries;
}

// Only a read-only bit stands in the way of the move: it goes just before, and comes back
// when the move fails, so that a replacement that does not happen keeps the old file whole.
// The attributes are those the claim saw: a bit set since then keeps the old file.
bool CommitOver(fs::PartFile& file, bool replacing, std::optional<std::uint32_t> seen) {
    const std::wstring& target = file.FinalPath();
    const auto old = !replacing ? std::nullopt : seen ? seen : fs::GetAttributes(target);
    const bool readOnly = old && (*old & kAttrReadOnly) != 0;
    if (readOnly) {
        fs::SetAttributes(target, *old & ~kAttrReadOnly);
    }
    if (file.Commit(replacing)) {
        return true;
    }
    if (readOnly) {
        fs::SetAttributes(target, *old);
    }
    return false;
}

} // namespace

void TZipBaseArchiver::ExtractFiles(const std::wstring& fileMask, std::uint32_t searchAttr,
                                    const std::wstring& exclusionMask) {
    if (!FActive) {
        throw EZipException(native::kArchiveNotOpen, Name);
    }
    if (FUpdateCount > 0) {
        throw EZipException(native::kUpdateNotEnded, Name);
    }
    const bool wildCards = fileMask.find_first_of(L"*?") != std::wstring::npos;
    if (Options.Recurse || wildCards || !exclusionMask.empty() ||
        searchAttr != static_cast<std::uint32_t>(kDefaultSearchAttr)) {
        TagMatches(fileMask, searchAttr, exclusionMask, false);
        ProcessTaggedFiles(true, 0);
        return;
    }
    TZipArchiveItem found;
    if (!FindFirst(fileMask, found, exclusionMask, static_cast<std::int32_t>(searchAttr))) {
        FLastBatch = ZipBatchResult{};
        return;
    }
    for (std::size_t i = 0; i < FDMHandle->CDir.Count(); ++i) {
        FDMHandle->CDir[i].Tagged = false;
    }
    const auto index = static_cast<std::size_t>(found.Handle.ItemNo);
    FDMHandle->CDir[index].Tagged = true;
    ProcessTaggedFiles(false, index);
}

void TZipBaseArchiver::ExtractFiles() {
    if (!FActive) {
        throw EZipException(native::kArchiveNotOpen, Name);
    }
    if (FUpdateCount > 0) {
        throw EZipException(native::kUpdateNotEnded, Name);
    }
    TagMatches({}, static_cast<std::uint32_t>(Options.SearchAttr), {}, true);
    ProcessTaggedFiles(true, 0);
}

void TZipBaseArchiver::TagMatches(const std::wstring& fileMask, std::uint32_t searchAttr,
                                  const std::wstring& exclusionMask, bool useProperties) {
    TZipDirArray& dir = FDMHandle->CDir;
    for (std::size_t i = 0; i < dir.Count(); ++i) {
        dir[i].Tagged = false;
    }
    TZipArchiveItem item;
    bool found = useProperties ? FindFirst(item)
                               : FindFirst(fileMask, item, exclusionMask,
                                           static_cast<std::int32_t>(searchAttr));
    while (found) {
        dir[static_cast<std::size_t>(item.Handle.ItemNo)].Tagged = true;
        found = FindNext(item);
    }
}

void TZipBaseArchiver::ProcessTaggedFiles(bool batch, std::size_t singleIndex) {
    const std::lock_guard<std::recursive_mutex> lock(ProcessLock());
    TZipDirArray& dir = FDMHandle->CDir;
    std::size_t tagged = batch ? 0 : 1;
    for (std::size_t i = 0; batch && i < dir.Count(); ++i) {
        tagged += dir[i].Tagged ? 1 : 0;
    }
    ZipRun run(*this, true, static_cast<std::int32_t>(tagged));
    run.batch.tagged = tagged;
    DoOnOverallProgress(0, kExtract, TZipProgressPhase::ppStart, run.cancel);
    if (run.cancel) {
        run.batch.aborted = true;
    } else {
        ClaimTargets(run, dir, DestinationFolder(), Options.CreateDirs);
        if (batch) {
            run.StartDecodingAhead(EntriesToDecodeAhead(dir));
        }
        bool stop = false;
        for (std::size_t i = batch ? 0 : singleIndex; i < dir.Count() && !stop; ++i) {
            if (dir[i].Tagged) {
                stop = !ProcessEntry(run, i);
            }
            if (!batch) {
                break;
            }
        }
        run.StopDecodingAhead();
        DoOnOverallProgress(100, kExtract, TZipProgressPhase::ppEnd, run.cancel);
        run.batch.aborted = stop || run.cancel;
    }
    FLastBatch = run.batch;
    FLastSkipped = run.skipFile;
    FLastCancelled = run.cancel;
}

bool TZipBaseArchiver::ProcessEntry(ZipRun& run, std::size_t index) {
    TDirItem& entry = FDMHandle->CDir[index];
    entry.Operation = kExtract;
    ZipEntryReport report{index, WithBackslashes(entry.Name), {}, ZipEntryOutcome::failed};
    bool goOn = true;
    while (true) {
        report.target.clear();
        try {
            bool confirm = true;
            DoOnConfirmProcessFile(report.name, kExtract, confirm);
            if (!confirm) {
                report.outcome = ZipEntryOutcome::skipped;
                break;
            }
            const std::wstring destDir = DestinationFolder();
            DoOnFileProgress(report.name, 0, kExtract, TZipProgressPhase::ppStart, run.cancel);
            if (run.cancel) {
                return false;
            }
            report.outcome = ExtractTaggedFile(run, index, report.name, destDir, report.target);
            DoOnFileProgress(report.name, 100, kExtract, TZipProgressPhase::ppEnd, run.cancel);
            if (run.cancel) {
                return false;
            }
            ++run.processedFileNo;
            break;
        } catch (const EZipException& error) {
            TZipAction action = TZipAction::fxaIgnore;
            DoOnProcessFileFailure(report.name, kExtract, error.NativeError(), error.ErrorCode(),
                                   text::Utf8ToWide(error.what()), action);
            if (action != TZipAction::fxaRetry) {
                report.outcome = ZipEntryOutcome::failed;
                goOn = action != TZipAction::fxaAbort;
                break;
            }
        }
    }
    // Outside the retry loop: what the report's handler does is not the entry's failure.
    EntryDone(run, report);
    return goOn;
}

void TZipBaseArchiver::EntryDone(ZipRun& run, const ZipEntryReport& report) {
    if (report.outcome == ZipEntryOutcome::extracted) {
        run.batch.extractedBytes += FDMHandle->CDir[report.index].UncompressedSize();
    }
    ++(report.outcome == ZipEntryOutcome::extracted ? run.batch.extracted
       : report.outcome == ZipEntryOutcome::skipped ? run.batch.skipped
                                                    : run.batch.failed);
    DoOnEntryDone(report);
}

std::wstring TZipBaseArchiver::DestinationFolder() {
    if (FCurrentDir.empty()) {
        FCurrentDir = fs::CurrentFolder();
    }
    return fs::WithTrailingSeparator(BaseDir.empty() ? FCurrentDir : BaseDir);
}

ZipEntryOutcome TZipBaseArchiver::ExtractTaggedFile(ZipRun& run, std::size_t index,
                                                    std::wstring name, const std::wstring& destDir,
                                                    std::wstring& target) {
    const TDirItem& entry = FDMHandle->CDir[index];
    std::uint32_t attributes = entry.CentralDir.externalAttr;
    DoOnExtractFile(name, attributes, entry.Comment);
    name = WithBackslashes(std::move(name));
    // Nothing is ever written outside the base folder, whatever the archive or the
    // handler names, nor under a name Windows would change.
    if (IsUnplaceable(name)) {
        throw EZipException(native::kCannotCreateFile, Name, {text::WideToUtf8(name)});
    }
    std::wstring relative = PlatformRelativePath(name);
    if (!Options.CreateDirs) {
        relative = std::wstring(fs::NamePart(relative));
    } else {
        const std::wstring folder = destDir + std::wstring(fs::FolderPart(relative));
        if (!run.EnsureFolder(folder)) {
            throw EZipException(native::kCannotCreateDir, Name, {text::WideToUtf8(folder)});
        }
    }
    target = destDir + relative;
    if (IsFolderEntry(entry)) {
        // An entry with data is never a folder: taking it for one would lose its data
        // and count it as extracted.
        if (entry.UncompressedSize() != 0) {
            throw EZipException(native::kDecodeFailed, Name);
        }
        return ZipEntryOutcome::extracted;
    }
    const std::optional<TargetClaim> claim = ClaimTarget(run, entry, target);
    if (!claim) {
        return ZipEntryOutcome::skipped;
    }
    return WriteEntryFile(run, index, target, attributes, *claim);
}

std::optional<TZipBaseArchiver::TargetClaim>
TZipBaseArchiver::ClaimTarget(ZipRun& run, const TDirItem& entry, std::wstring& target) {
    // One question tells what is there: nothing, a folder in the way, or a file and its
    // read-only bit; none when this run made the folder and has not used the name.
    auto current = run.MayExist(target) ? fs::GetAttributes(target) : std::nullopt;
    if (current && (*current & kAttrDirectory) != 0) {
        throw EZipException(native::kCannotCreateFile, Name, {text::WideToUtf8(target)});
    }
    bool replacing = current.has_value();
    if (replacing && !Options.ReplaceReadOnly && (*current & kAttrReadOnly) != 0) {
        return std::nullopt;
    }
    if (replacing) {
        const std::wstring asked = target;
        if (!OverwriteConfirmed(entry, target)) {
            return std::nullopt;
        }
        if (target != asked) { // the handler named another file
            replacing = fs::FileExists(target);
            current.reset();
        }
    }
    if (replacing) {
        // The old file stays until the new one is whole, with its bits; one that its program
        // holds against replacement fails now, before the entry is decoded.
        if (!fs::Replaceable(target)) {
            throw EZipException(native::kCannotCreateFile, Name, {text::WideToUtf8(target)});
        }
    }
    return TargetClaim{replacing, current};
}

// Decodes the entry into a part file beside the target, gives it the entry's time and moves
// it into place, then sets the entry's attributes. A failed, skipped or cancelled decode,
// or a kill at any point, leaves the target as it was.
ZipEntryOutcome TZipBaseArchiver::WriteEntryFile(ZipRun& run, std::size_t index,
                                                 const std::wstring& target,
                                                 std::uint32_t attributes,
                                                 const TargetClaim& claim) {
    const TDirItem& entry = FDMHandle->CDir[index];
    std::optional<fs::PartFile> file =
        fs::PartFile::Create(target, run.FolderOf(target),
                             [&run](const std::wstring& name) { return run.Claimed(name); });
    if (!file) {
        throw EZipException(native::kCannotCreateFile, Name, {text::WideToUtf8(target)});
    }
    bool verified = false;
    {
        FileOutput output(file->Output());
        verified = run.Extract(index, output); // a failure discards the part file
    }
    if (run.skipFile || run.cancel) {
        return ZipEntryOutcome::skipped;
    }
    file->Output().SetLastWriteDosDateTime(entry.CentralDir.lastModDate,
                                           entry.CentralDir.lastModTime);
    if (Options.FlushBuffers && run.FolderIsOnRemovableDrive(target)) {
        file->Output().Flush();
    }
    const std::uint32_t created = file->CreatedAttributes();
    if (!CommitOver(*file, claim.replacing, claim.attributes)) {
        throw EZipException(native::kCannotCreateFile, Name, {text::WideToUtf8(target)});
    }
    run.Wrote(target);
    // Most entries ask for what a new file already has: they need no second call.
    if (Options.SetAttributes && fs::SetAttributesChanges(created, attributes)) {
        fs::SetAttributes(target, attributes);
    }
    return verified ? ZipEntryOutcome::extracted : ZipEntryOutcome::keptCorrupt;
}

bool TZipBaseArchiver::OverwriteConfirmed(const TDirItem& entry, std::wstring& target) {
    const auto entryTime =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(entry.CentralDir.lastModDate) << 16) |
                                  entry.CentralDir.lastModTime);
    switch (Options.OverwriteMode) {
    case TZipOverwriteMode::omAlways:
        return true;
    case TZipOverwriteMode::omNever:
        return false;
    case TZipOverwriteMode::omPrompt: {
        bool confirm = true;
        DoOnConfirmOverwrite(WithBackslashes(entry.Name), target, confirm);
        return confirm;
    }
    case TZipOverwriteMode::omIfNewer:
    case TZipOverwriteMode::omIfOlder: {
        const auto targetTime = fs::LastWriteDosDateTime(target);
        if (!targetTime) {
            return true;
        }
        const auto existing = static_cast<std::int32_t>(*targetTime);
        return Options.OverwriteMode == TZipOverwriteMode::omIfNewer ? existing < entryTime
                                                                     : existing > entryTime;
    }
    }
    return true;
}

} // namespace ludrin::zip
