/*
 * Finds the container inside a file given to the tool and records where it was found. LoadPayload
 * keeps the mapped file in PayloadInput and points `container` into its bytes, so the span lasts
 * as long as that PayloadInput. An executable is searched for its RCDATA TFORMMAIN resource, a
 * form stream is searched for its stored data, and anything else is taken whole as a bare
 * container. ReadFileBytes instead copies a whole regular file into memory.
 */
#include "payload_input.hpp"
#include "ludrin-pack/pe_resources.hpp"
#include "store/form_stream.hpp"

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace ludrin::pack {
namespace {

// Fewer than four bytes can never match, so the size test keeps memcmp inside the span.
bool IsFormStream(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), store::kFormSignature, 4) == 0;
}

// When the form holds no stored data, `container` stays empty and `hasContainer` stays false; only
// `source` is set.
void FromForm(PayloadInput& input, std::span<const std::uint8_t> form, const std::string& where) {
    if (const auto container = store::FindStoredData(form)) {
        input.container = *container;
        input.hasContainer = true;
    }
    input.source = where;
}

} // namespace

// The bytes are passed as char8_t, so the path treats them as UTF-8 whatever the narrow encoding
// of the platform is.
std::filesystem::path PathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    // Looked at before opening: a folder opens as a stream too (its end position is no
    // size to allocate), and opening a FIFO waits for a writer that may never come.
    std::error_code error;
    // The error_code overload does not throw; a failed query leaves a status that `exists`
    // rejects, reported as "cannot open".
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        throw std::runtime_error("cannot open " + path.string());
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw std::runtime_error(path.string() + " is not a regular file");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path.string());
    }
    in.seekg(0, std::ios::end);
    // `tellg` answers -1 when the stream cannot tell its position, which the next check reports.
    const auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // An empty file gives an empty vector, and reading zero bytes still succeeds.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()))) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

PayloadInput LoadPayload(const std::filesystem::path& path) {
    return LoadPayload(std::make_unique<MappedFile>(path), path);
}

// Moving the unique_ptr leaves the MappedFile where it is, so `bytes` and any span taken from it
// stay valid in `input`.
PayloadInput LoadPayload(std::unique_ptr<MappedFile> file, const std::filesystem::path& path) {
    PayloadInput input;
    input.file = std::move(file);
    const std::span<const std::uint8_t> bytes = input.file->Bytes();
    // This test comes first because an executable is recognised only by its first two bytes, which
    // are not taken for a form stream.
    if (LooksLikePeImage(bytes)) {
        const auto form = FindRcData(bytes, u"TFORMMAIN");
        if (!form) {
            throw std::runtime_error(path.string() +
                                     ": the executable has no RCDATA resource TFORMMAIN");
        }
        if (!IsFormStream(*form)) {
            throw std::runtime_error(path.string() +
                                     ": RCDATA TFORMMAIN is not a binary form stream");
        }
        FromForm(input, *form, "RCDATA TFORMMAIN of an executable");
    } else if (IsFormStream(bytes)) {
        FromForm(input, bytes, "form stream");
    } else {
        // Anything that is neither an executable nor a form stream is taken whole; whether it
        // really is a container is found only when it is walked.
        input.container = bytes;
        input.hasContainer = true;
        input.source = "bare container";
    }
    return input;
}

} // namespace ludrin::pack
