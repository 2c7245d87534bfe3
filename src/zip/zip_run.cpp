/*
 * Extracts archive entries for one run and answers the decoder's hook calls through the owning
 * component's events. Decode checks the index against the owner's directory and marks the entry as
 * current for progress reports. It then plays the entry back from a decode-ahead lane when one has
 * it, and otherwise decodes it directly with the run's buffers. Extract wraps Decode and turns a
 * failure that nothing excuses into an exception. The folder and name sets are filled by
 * EnsureFolder, Wrote and Claim and are read by MayExist and Claimed, so their answers reflect
 * only what was recorded earlier in the run.
 */
#include "zip/zip_run.hpp"

#include "platform/fs/fs.hpp"
#include "platform/fs/path_separator.hpp"
#include "zip/windows_names.hpp"
#include "zip/zip_error.hpp"
#include "zip/zip_target_path.hpp"

#include <system_error>

namespace ludrin::zip {

ZipDecodeResult ZipRun::Decode(std::size_t index, ZipOutput& out) {
    const TZipDirManager* dir = owner_.RunDirectory();
    // A missing directory (no archive open) and an index past the last entry raise the same
    // out-of-bounds error.
    if (dir == nullptr || index >= dir->CDir.Count()) {
        throw EZipException(native::kEntryIndexOutOfBounds, owner_.RunName());
    }
    const TDirItem& item = dir->CDir[index];
    currentItem_ = &item;
    // Cleared for each entry, so a skip answered for the previous entry cannot excuse a failure of
    // this one in Extract.
    skipFile = false;
    // The guard clears currentItem_ on every way out, a return or a throw, so Progress reports
    // nothing once no entry is being decoded.
    struct Reset {
        const TDirItem*& item;
        ~Reset() { item = nullptr; }
    } reset{currentItem_};
    if (ahead_) {
        // When Play yields no result, the entry falls through to the direct decode below; only
        // results that were played back are counted in decodedAhead.
        if (const auto played = ahead_->Play(index, out, *this)) {
            ++batch.decodedAhead;
            return *played;
        }
    }
    return InternalDecompressFile(*dir, item, out, *this, buffers_);
}

void ZipRun::StartDecodingAhead(std::vector<std::size_t> entries) {
    const TZipDirManager* dir = owner_.RunDirectory();
    const DecodeAheadChoice choice = ChosenDecodeAhead();
    if (dir == nullptr || choice.lanes == 0) {
        return;
    }
    // Entries whose uncompressed size is below choice.smallestEntry are decoded by the writer
    // itself; with a smallestEntry of 4096, for example, an entry of 1000 bytes is dropped here.
    std::erase_if(entries, [&](std::size_t index) {
        return dir->CDir[index].UncompressedSize() < choice.smallestEntry;
    });
    // One entry or none left: a lane would not run alongside anything, so none is started.
    if (entries.size() < 2) {
        return;
    }
    // If the lane cannot be created, ahead_ stays null and Decode decodes every entry itself.
    try {
        ahead_ = std::make_unique<DecodeAhead>(*dir, std::move(entries), choice.lanes);
    } catch (const std::system_error&) {
        // No thread to be had: the batch decodes as it writes.
    }
}

void ZipRun::StopDecodingAhead() {
    // ahead_ is kept after Stop, so Decode still asks it to play entries back.
    if (ahead_) {
        ahead_->Stop();
    }
}

bool ZipRun::Extract(std::size_t index, ZipOutput& out) {
    const ZipDecodeResult result = Decode(index, out);
    // A failure is excused by a cancel, by the owner keeping corrupt files, or by a skip answered
    // in AskPassword; in those cases the method just returns false.
    if (!result.ok && !cancel && !owner_.RunKeepsCorruptFiles() && !skipFile) {
        throw EZipException(native::kDecodeFailed, owner_.RunName());
    }
    return result.ok;
}

bool ZipRun::Progress(std::int64_t progress) {
    if (progressEnabled_ && currentItem_ != nullptr) {
        // fileShare is the fraction of the current entry done. Overall progress is (fileShare +
        // processedFileNo) / count; for example, halfway through the second of 3 files gives (0.5
        // + 1) / 3 * 100 = 50. A count of 0 is treated as 1.
        const double fileShare = static_cast<double>(progress) / static_cast<double>(progressMax_);
        const double count = processedFileCount_ > 0 ? processedFileCount_ : 1;
        // The owner may set cancel through the reference, and the return value below carries that
        // back to the decoder.
        owner_.RunProgress(WithBackslashes(currentItem_->Name), fileShare * 100,
                           (fileShare + processedFileNo) / count * 100, currentItem_->Operation,
                           cancel);
    }
    return cancel;
}

bool ZipRun::AskPassword(const std::wstring& storedName) {
    // Remembered for Extract, where a skip excuses the decode failure that follows it.
    skipFile = owner_.RunAskPassword(storedName);
    return skipFile;
}

bool ZipRun::DiskFull() {
    const bool cancelled = owner_.RunDiskFull();
    // Only a cancelling answer touches cancel, so an earlier cancel is never cleared here.
    if (cancelled) {
        cancel = true;
    }
    return cancelled;
}

bool ZipRun::EnsureFolder(const std::wstring& folder) {
    // Both folders that already existed and folders made by this run are cached, so each folder is
    // asked about at most once.
    if (madeFolders_.contains(folder)) {
        return true;
    }
    // A folder that already existed is cached but not recorded as new, because files may already
    // be inside it.
    const bool existed = fs::DirectoryExists(folder);
    if (!existed && !fs::CreateFolderTree(folder)) {
        return false;
    }
    madeFolders_.insert(folder);
    if (!existed) {
        // newFolders_ holds the separator-terminated form, which MayExist looks up with the
        // target's folder part.
        std::wstring named = fs::WithTrailingSeparator(folder);
        newFolders_.insert(named);
        // The separator is removed again, so written_ holds the folder's own name and a later file
        // of that name does not count as free.
        named.pop_back();
        written_.insert(FoldedAsWindows(named)); // a later file of that name meets a folder
    }
    return true;
}

bool ZipRun::MayExist(const std::wstring& target) const {
    // For example, a target in a folder this run made, with no file of that name written yet,
    // gives false, and the caller can skip asking the file system.
    return !newFolders_.contains(fs::FolderPart(target)) ||
           written_.contains(FoldedAsWindows(target));
}

void ZipRun::Wrote(const std::wstring& target) {
    written_.insert(FoldedAsWindows(target));
}

void ZipRun::Claim(const std::wstring& target) {
    claimed_.insert(FoldedAsWindows(target));
}

bool ZipRun::Claimed(const std::wstring& path) const {
    const std::wstring folded = FoldedAsWindows(path);
    // Both sets are folded the same way, so one lookup of the folded name covers both targets
    // claimed in advance and files already written.
    return claimed_.contains(folded) || written_.contains(folded);
}

bool ZipRun::FolderIsOnRemovableDrive(const std::wstring& target) {
    const std::wstring_view folder = fs::FolderPart(target);
    // The cache has two levels: each folder maps to its answer, and each volume is probed once and
    // its answer shared by every folder on it.
    if (const auto known = removableFolders_.find(folder); known != removableFolders_.end()) {
        return known->second;
    }
    const std::wstring volume = fs::VolumeOf(target);
    // try_emplace inserts a false placeholder, and only a volume seen for the first time is
    // actually probed.
    auto [probed, fresh] = removableVolumes_.try_emplace(volume, false);
    if (fresh) {
        probed->second = fs::IsRemovableVolume(volume);
    }
    removableFolders_.emplace(folder, probed->second);
    return probed->second;
}

} // namespace ludrin::zip
