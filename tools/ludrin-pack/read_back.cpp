#include "read_back.hpp"

#include "hash/crc32.hpp"
#include "platform/fs/archive_file.hpp"
#include "platform/fs/fs.hpp"
#include "platform/fs/open_folder.hpp"
#include "platform/fs/part_file.hpp"
#include "zip/windows_names.hpp"
#include "zip/zip_target_path.hpp"

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace ludrin::pack {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// The reader is woken for this much work at a time: a wake per tiny file would cost the
// extraction a system call per entry.
constexpr std::size_t kWakeFiles = 32;
constexpr std::uint64_t kWakeBytes = 1 << 20;

// The entries that may be read as soon as they are written: files that no later entry can
// change, so that what is read early is what the batch leaves, whatever the timing. A file
// is changed by a later entry of the same name as Windows compares names ("a/./b" is
// "A\\B"), read at the end, as the batch leaves it, and may be touched by a later entry's
// part file when it has the name of one. A "~" may be another file's short name.
std::vector<bool> ReadableEarly(const zip::TZipDirArray& dir) {
    std::vector<std::wstring> keys(dir.Count());
    std::unordered_map<std::wstring_view, std::size_t> uses(dir.Count());
    std::unordered_set<std::wstring> partNames(dir.Count());
    for (std::size_t i = 0; i < dir.Count(); ++i) {
        if (!zip::IsFolderEntry(dir[i])) {
            keys[i] = zip::WindowsPathKey(dir[i].Name);
            ++uses[keys[i]];
            const std::wstring relative =
                zip::PlatformRelativePath(zip::WithBackslashes(dir[i].Name));
            partNames.insert(zip::WindowsPathKey(fs::PartFileName(relative)));
        }
    }
    std::vector<bool> early(dir.Count());
    for (std::size_t i = 0; i < dir.Count(); ++i) {
        early[i] = !zip::IsFolderEntry(dir[i]) && dir[i].Name.find(L'~') == std::wstring::npos &&
                   uses[keys[i]] == 1 && !partNames.contains(keys[i]);
    }
    return early;
}

// What one thread reads with, for the whole run.
struct Reading {
    // One buffer for the run: a fresh one cleared for every file cost more than reading
    // small files.
    std::vector<std::uint8_t>& Buffer() {
        buffer.resize(kBufferSize);
        return buffer;
    }
    std::vector<std::uint8_t> buffer;
    fs::RecentFolder folder; // files are read back folder by folder
};

// Empty when the entry's file or folder is on disk as the entry says, else what differs.
std::string CheckEntry(const zip::TDirItem& entry, const std::wstring& path, Reading& reading) {
    if (zip::IsFolderEntry(entry)) {
        return fs::DirectoryExists(path) ? std::string() : std::string("folder missing");
    }
    try {
        const fs::ArchiveFile file =
            fs::ArchiveFile::Open(path, fs::kOpenRead, reading.folder.Of(path));
        if (file.Size() != entry.UncompressedSize()) {
            return "size " + std::to_string(file.Size()) + ", expected " +
                   std::to_string(entry.UncompressedSize());
        }
        std::vector<std::uint8_t>& buffer = reading.Buffer();
        std::uint32_t crc = 0;
        for (std::uint64_t at = 0; at < file.Size();) {
            const auto piece = std::span<std::uint8_t>(buffer).first(
                static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), file.Size() - at)));
            file.ReadAt(at, piece);
            crc = hash::Crc32(crc, piece);
            at += piece.size();
        }
        if (crc != entry.CentralDir.crc32) {
            return "CRC-32 differs";
        }
    } catch (const std::exception& error) {
        // Asked only now: an existence check before each open cost a lookup per file.
        return fs::FileExists(path) ? error.what() : "missing";
    }
    return {};
}

} // namespace

ReadBack::ReadBack(const zip::TZipDirArray& dir)
    : dir_(dir), targets_(dir.Count()), early_(dir.Count()) {
    try {
        reader_ = std::thread([this] { ReadEarly(); });
    } catch (const std::system_error&) {
        stopped_ = true; // no second thread: everything is read at the end
    }
}

ReadBack::~ReadBack() {
    Stop();
}

void ReadBack::Written(const zip::ZipEntryReport& report) {
    if (report.outcome != zip::ZipEntryOutcome::extracted || report.index >= dir_.Count() ||
        targets_[report.index]) {
        return; // nothing written, or told twice: that entry is not as the batch leaves it
    }
    targets_[report.index] = report.target;
    std::unique_lock lock(mutex_);
    if (stopped_) {
        return;
    }
    queue_.push_back(report.index);
    queuedBytes_ += dir_[report.index].UncompressedSize();
    if (queue_.size() >= kWakeFiles || queuedBytes_ >= kWakeBytes) {
        queuedBytes_ = 0;
        lock.unlock();
        wake_.notify_one();
    }
}

std::vector<std::string> ReadBack::Problems() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    wake_.notify_one();
    if (reader_.joinable()) {
        reader_.join();
    }
    std::vector<std::string> problems(dir_.Count());
    Reading reading;
    for (std::size_t i = 0; i < dir_.Count(); ++i) {
        problems[i] = early_[i]     ? std::move(*early_[i])
                      : targets_[i] ? CheckEntry(dir_[i], *targets_[i], reading)
                                    : std::string("not extracted");
    }
    return problems;
}

void ReadBack::Stop() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        stopped_ = true;
    }
    wake_.notify_one();
    if (reader_.joinable()) {
        reader_.join();
    }
}

// The reader's thread. Whatever it leaves unread, for any reason, is read at the end.
void ReadBack::ReadEarly() {
    try {
        const std::vector<bool> readable = ReadableEarly(dir_);
        Reading reading;
        std::vector<std::size_t> taken;
        while (true) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopped_ || closed_ || !queue_.empty(); });
                if (stopped_ || queue_.empty()) {
                    return;
                }
                taken.swap(queue_);
            }
            for (const std::size_t index : taken) {
                if (readable[index]) {
                    early_[index] = CheckEntry(dir_[index], *targets_[index], reading);
                }
            }
            taken.clear();
        }
    } catch (...) { // out of memory or threads: the end reads it all
    }
}

} // namespace ludrin::pack
