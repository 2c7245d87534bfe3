// check-zip: a test extraction with the installer's own reader and settings. Every event
// is printed as it fires; questions get the answers of a build without a user interface
// (Abort, No, Cancel), so a damaged archive ends the run as it would end the installer's
// batch. Each written file is read back and held to its entry's size and CRC-32 (read_back).
// The verdict also fails what this host extracts but Windows would not (names it refuses or
// merges), and an archive whose directory had to be rebuilt from its local headers.

#include "commands.hpp"
#include "hash/crc32.hpp"
#include "platform/fs/archive_file.hpp"
#include "platform/fs/fs.hpp"
#include "platform/fs/path_separator.hpp"
#include "printable_name.hpp"
#include "read_back.hpp"
#include "temp_folder.hpp"
#include "unattended_reader.hpp"
#include "zip/installer_reading.hpp"
#include "zip/windows_name_problems.hpp"
#include "zip/zip_reader.hpp"
#include "zip/zip_target_path.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <future>
#include <vector>

namespace ludrin::pack {
namespace {

const char* Phase(zip::TZipProgressPhase phase) {
    switch (phase) {
    case zip::TZipProgressPhase::ppStart:
        return "start";
    case zip::TZipProgressPhase::ppProcess:
        return "process";
    case zip::TZipProgressPhase::ppEnd:
        break;
    }
    return "end";
}

// printf's "%.2f", without its cost: two lines an entry go through here.
std::string Number(double value) {
    char text[320]; // room for the largest double written out in full
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return std::string(text, end.ptr);
}

// The installer's reader with every event printed and the non-interactive answers.
class CheckingReader final : public UnattendedReader {
public:
    explicit CheckingReader(std::ostream& out) : UnattendedReader(out) {}

    ReadBack* readBack = nullptr; // told of each entry the batch is done with

protected:
    void DoOnOverallProgress(double progress, zip::TZipProcessOperation operation,
                             zip::TZipProgressPhase phase, bool& cancel) override {
        notices_ << "overall " << Number(progress) << ' ' << Phase(phase) << '\n';
        TZipReader::DoOnOverallProgress(progress, operation, phase, cancel);
    }
    void DoOnFileProgress(const std::wstring& fileName, double progress,
                          zip::TZipProcessOperation operation, zip::TZipProgressPhase phase,
                          bool& cancel) override {
        notices_ << "file " << PrintableName(fileName) << ' ' << Number(progress) << ' '
                 << Phase(phase) << '\n';
        TZipReader::DoOnFileProgress(fileName, progress, operation, phase, cancel);
    }
    void DoOnConfirmProcessFile(const std::wstring& fileName, zip::TZipProcessOperation,
                                bool&) override {
        notices_ << "confirm " << PrintableName(fileName) << '\n';
    }
    void DoOnExtractFile(std::wstring& fileName, std::uint32_t& fileAttr,
                         const std::string&) override {
        char attr[16];
        std::snprintf(attr, sizeof attr, "%08x", fileAttr);
        notices_ << "extract " << PrintableName(fileName) << " attributes " << attr << '\n';
    }
    void DoOnEntryDone(const zip::ZipEntryReport& report) override {
        if (readBack != nullptr) {
            readBack->Written(report);
        }
    }
};

std::wstring WideOf(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return text::Utf8ToWide(std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

// Where the check extracts: the folder given, or else a fresh temporary one that goes again
// with this object.
class ExtractionFolder {
public:
    explicit ExtractionFolder(const std::string& toDir)
        : temporary_(toDir.empty() ? FreshTempFolder("ludrin-check-zip-")
                                   : std::filesystem::path()),
          path_(toDir.empty() ? WideOf(temporary_) : text::Utf8ToWide(toDir)) {}
    ~ExtractionFolder() {
        if (!temporary_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(temporary_, ignored);
        }
    }
    ExtractionFolder(const ExtractionFolder&) = delete;
    ExtractionFolder& operator=(const ExtractionFolder&) = delete;

    const std::wstring& Path() const { return path_; }

private:
    std::filesystem::path temporary_;
    std::wstring path_;
};

// What the read-back of a complete batch found.
struct Verification {
    std::uint64_t bytes = 0; // in the files read back as their entries say
    std::size_t wrong = 0;   // entries not on disk as they say
};

// Prints a "verify" line for each entry that is not on disk as it says.
Verification Verify(ReadBack& readBack, const zip::TZipDirArray& dir, std::ostream& out) {
    Verification verification;
    const std::vector<std::string> problems = readBack.Problems();
    for (std::size_t i = 0; i < dir.Count(); ++i) {
        const zip::TDirItem& entry = dir[i];
        if (!problems[i].empty()) {
            ++verification.wrong;
            out << "verify " << PrintableName(entry.Name) << ": " << problems[i] << '\n';
        } else if (!zip::IsFolderEntry(entry)) {
            verification.bytes += entry.UncompressedSize();
        }
    }
    return verification;
}

void PrintSummary(std::size_t entries, const zip::ZipBatchResult& batch, std::uint64_t bytes,
                  const std::vector<std::string>& failures, std::ostream& out) {
    out << "entries " << entries << ", selected " << batch.tagged << ", extracted "
        << batch.extracted << ", skipped " << batch.skipped << ", failed " << batch.failed
        << (batch.aborted ? ", aborted" : "") << ", bytes " << bytes << '\n';
    for (const std::string& failure : failures) {
        out << "failed: " << failure << '\n';
    }
}

} // namespace

int CheckZip(const std::string& archive, const std::string& toDir, std::ostream& out,
             std::ostream& err) {
    const ExtractionFolder folder(toDir);
    CheckingReader reader(out);
    zip::OpenAsInstaller(reader, text::Utf8ToWide(archive));
    reader.BaseDir = folder.Path();
    const zip::TZipDirArray& dir = reader.DMHandle()->CDir;
    ReadBack readBack(dir);
    reader.readBack = &readBack;
    // Names are compared as Windows would while the batch runs (on many entries the
    // comparison takes a visible share of the run); without a thread to spare, afterwards.
    auto windowsNames = std::async(std::launch::async | std::launch::deferred,
                                   [&dir] { return zip::WindowsNameProblems(dir); });
    zip::ExtractAsInstaller(reader);
    reader.readBack = nullptr;
    const zip::ZipBatchResult batch = reader.LastBatch();

    Verification verification;
    if (batch.Complete()) {
        verification = Verify(readBack, dir, out);
    } else {
        readBack.Stop();
    }
    PrintSummary(dir.Count(), batch, verification.bytes, reader.failures, out);
    // What this host wrote is not what Windows would write.
    const auto windowsProblems = windowsNames.get();
    for (const std::wstring& problem : windowsProblems) {
        out << "windows: " << PrintableName(problem) << '\n';
    }
    // The rebuild lists what a damaged archive still holds; a payload is never one.
    const std::string rebuilt = reader.DMHandle()->RebuildReason;
    if (!rebuilt.empty()) {
        out << kRebuiltDirectory << rebuilt << '\n';
    }
    reader.CloseArchive();
    if (!batch.Complete() || verification.wrong > 0 || !windowsProblems.empty() ||
        !rebuilt.empty()) {
        err << "ludrin-pack: " << archive << ": not every entry was extracted and verified\n";
        return kExitFailed;
    }
    out << "ok\n";
    return kExitOk;
}

} // namespace ludrin::pack
