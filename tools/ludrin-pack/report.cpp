// report: what a release ships, in a stable form that a release checklist can diff. No paths,
// no dates: two builds of the same payload give the same text.

#include "commands.hpp"
#include "payload_input.hpp"
#include "payload_walk.hpp"
#include "pe_resources.hpp"
#include "platform/text/utf.hpp"
#include "printable_name.hpp"
#include "stored_digest.hpp"
#include "temp_folder.hpp"
#include "unattended_reader.hpp"
#include "version_resource.hpp"
#include "zip/installer_reading.hpp"
#include "zip/zip_reader.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace ludrin::pack {
namespace {

// "-" when the payload is no PE image or has no version resource; a damaged resource throws from
// FixedFileVersion rather than giving "-".
std::string FileVersion(const PayloadInput& input) {
    if (!LooksLikePeImage(input.file->Bytes())) {
        return "-";
    }
    const auto resource = FindVersionResource(input.file->Bytes());
    return resource ? FixedFileVersion(*resource) : "-";
}

struct ZipSummary {
    std::size_t entries = 0;
    std::uint64_t unpacked = 0;
};

// The archive's directory as the installer's reader loads it, from a copy of the stored
// file, written piece by piece, in a private temporary folder that goes away afterwards.
ZipSummary SummariseZip(const store::RecordView& record, bool packed) {
    // The destructor uses the error_code overload, so removing the folder never throws, even while
    // an exception from writing or opening the copy unwinds.
    struct Folder {
        std::filesystem::path path = FreshTempFolder("ludrin-report-");
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    const auto file = folder.path / "slot0.zip";
    {
        std::ofstream out(file, std::ios::binary);
        ReadStoredPieces(record, packed, [&out](std::span<const std::uint8_t> piece) {
            out.write(reinterpret_cast<const char*>(piece.data()),
                      static_cast<std::streamsize>(piece.size()));
        });
        // A failed write leaves the stream in its failed state, so one check after all pieces
        // covers every piece.
        if (!out) {
            throw std::runtime_error("cannot write a copy of stored file 0 to " + file.string());
        }
    }
    std::ostringstream unasked; // opening asks nothing; were it to, nobody is asked
    UnattendedReader reader(unasked);
    // The path goes through UTF-8 to a wide string, so a temporary folder with non-ASCII letters
    // still opens.
    const std::u8string utf8 = file.u8string();
    zip::OpenAsInstaller(reader, text::Utf8ToWide(std::string(utf8.begin(), utf8.end())));
    ZipSummary summary;
    summary.entries = reader.Count();
    // Summed as 64 bits: entries of 10 and 20 bytes give 30, whatever the archive's own size
    // fields allow.
    for (std::size_t i = 0; i < reader.Count(); ++i) {
        summary.unpacked += (*reader.DMHandle()).CDir[i].UncompressedSize();
    }
    reader.CloseArchive();
    return summary;
}

} // namespace

// Writes a header and the file version, then one tab-separated line per slot (slot, size, digest,
// escaped name), then the entry count and unpacked total of slot 0's archive.
int Report(const std::string& file, std::ostream& out) {
    const auto input = LoadPayload(PathFromUtf8(file));
    if (!input.hasContainer) {
        throw std::runtime_error(file + " holds no stored files");
    }
    const std::string version = FileVersion(input);
    const auto view = WalkPayload(input);
    out << "ludrin-pack report 1\n";
    out << "file-version\t" << version << '\n';
    out << "stored-files\t" << view.records.size() << '\n';
    out << "slot\tsize\tsha256\tname\n";
    for (std::size_t slot = 0; slot < view.records.size(); ++slot) {
        const auto& record = view.records[slot];
        std::string digest;
        // A store error leaves the digest empty and is handed to RecordDamaged with its slot;
        // should that return, the line still goes out with an empty digest column.
        try {
            digest = StoredFileSha256(record, view.compressed);
        } catch (const store::EStoreError& error) {
            RecordDamaged(input, slot, record, error);
        }
        out << slot << '\t' << record.size << '\t' << digest << '\t' << EscapedName(record.name)
            << '\n';
    }
    // Only slot 0 is read as a ZIP; any failure in copying or opening it is rethrown with a
    // message that names stored file 0.
    if (!view.records.empty()) {
        try {
            const auto summary = SummariseZip(view.records[0], view.compressed);
            out << "zip-entries\t" << summary.entries << '\n';
            out << "zip-unpacked\t" << summary.unpacked << '\n';
        } catch (const std::exception& error) {
            throw std::runtime_error("stored file 0 is not a readable ZIP archive: " +
                                     std::string(error.what()));
        }
    }
    RequireAllSlots(view);
    return kExitOk;
}

} // namespace ludrin::pack
