// What a part file does the same on every platform: its name, ownership, and the last step.

#include "platform/fs/part_file.hpp"

#include "platform/fs/path_separator.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace ludrin::fs {
namespace {

constexpr std::wstring_view kPartSuffix = L".ludrin-part";
// The longest file name either platform takes: 255 UTF-16 units on Windows, 255 bytes of
// UTF-8 on Linux (and under Wine, which stores names so).
constexpr std::size_t kLongestName = 255;
// Names tried before giving up: each occupied one was planted or left by a killed run.
constexpr unsigned kAttempts = 64;

std::wstring Digest(std::wstring_view name) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const wchar_t c : name) {
        hash = (hash ^ static_cast<std::uint32_t>(c)) * 16777619u;
    }
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::wstring text(8, L'0');
    for (int i = 7; i >= 0; --i, hash >>= 4) {
        text[static_cast<std::size_t>(i)] = kHex[hash & 0xF];
    }
    return text;
}

// How long a name's first `count` characters are in UTF-16 units and in UTF-8 bytes.
struct Width {
    std::size_t units = 0;
    std::size_t bytes = 0;
};

// The characters at `at`: how many wchar_t one takes (a surrogate pair two), its width.
std::pair<std::size_t, Width> CharacterAt(std::wstring_view name, std::size_t at) {
    const auto c = static_cast<std::uint32_t>(name[at]);
    if (c < 0x80) {
        return {1, {1, 1}};
    }
    if (c < 0x800) {
        return {1, {1, 2}};
    }
    const bool pair = c >= 0xD800 && c < 0xDC00 && at + 1 < name.size() &&
                      (static_cast<std::uint32_t>(name[at + 1]) & 0xFC00) == 0xDC00;
    if (pair) {
        return {2, {2, 4}};
    }
    return c < 0x10000 ? std::pair<std::size_t, Width>{1, {1, 3}}
                       : std::pair<std::size_t, Width>{1, {2, 4}};
}

Width WidthOf(std::wstring_view name, std::size_t count) {
    Width width;
    for (std::size_t at = 0; at < count;) {
        const auto [chars, one] = CharacterAt(name, at);
        width.units += one.units;
        width.bytes += one.bytes;
        at += chars;
    }
    return width;
}

// The longest whole-character start of `name` within `budget` units and bytes.
std::size_t CutAt(std::wstring_view name, std::size_t budget) {
    Width width;
    std::size_t at = 0;
    while (at < name.size()) {
        const auto [chars, one] = CharacterAt(name, at);
        if (width.units + one.units > budget || width.bytes + one.bytes > budget) {
            break;
        }
        width.units += one.units;
        width.bytes += one.bytes;
        at += chars;
    }
    return at;
}

} // namespace

std::wstring PartFileName(const std::wstring& path, unsigned attempt) {
    const std::wstring_view folder = FolderPart(path);
    std::wstring_view name = NamePart(path);
    std::wstring mark = attempt == 0 ? std::wstring() : L"~" + std::to_wstring(attempt);
    const std::size_t added = mark.size() + kPartSuffix.size(); // ASCII: units and bytes alike
    const Width whole = WidthOf(name, name.size());
    if (whole.units + added > kLongestName || whole.bytes + added > kLongestName) {
        mark = L"~" + Digest(name) + mark;
        name = name.substr(0, CutAt(name, kLongestName - mark.size() - kPartSuffix.size()));
    }
    std::wstring part(folder);
    part.append(name).append(mark).append(kPartSuffix);
    return part;
}

std::optional<PartFile> PartFile::Create(const std::wstring& path, const OpenFolder* folder,
                                         const NameTaken& taken) {
    if (path.empty() || NamePart(path).empty()) {
        return std::nullopt;
    }
    for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
        std::wstring part = PartFileName(path, attempt);
        if (taken && taken(part)) {
            continue;
        }
        NewPart made = CreateNew(part, folder);
        if (made.exists) {
            const Occupant occupant = RemoveStale(part, folder);
            if (occupant == Occupant::held) {
                return std::nullopt; // another writer of the same file
            }
            if (occupant == Occupant::gone) {
                made = CreateNew(part, folder);
            }
        }
        if (made.file) {
            return PartFile(path, std::move(part), std::move(*made.file), made.attributes, folder);
        }
        if (!made.exists) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

PartFile::PartFile(PartFile&& other) noexcept
    : path_(std::move(other.path_)), part_(std::exchange(other.part_, {})),
      output_(std::move(other.output_)), created_(other.created_), folder_(other.folder_) {}

PartFile& PartFile::operator=(PartFile&& other) noexcept {
    if (this != &other) {
        Discard();
        path_ = std::move(other.path_);
        part_ = std::exchange(other.part_, {});
        output_ = std::move(other.output_);
        created_ = other.created_;
        folder_ = other.folder_;
    }
    return *this;
}

PartFile::~PartFile() {
    Discard();
}

void PartFile::Discard() noexcept {
    output_.Close();
    if (!part_.empty()) {
        RemovePart(part_, folder_);
        part_.clear();
    }
}

bool PartFile::Commit(bool replacing) {
    if (part_.empty() || !output_.IsOpen()) {
        return false;
    }
    const bool moved = MoveHeld(replacing);
    const bool closed = output_.Close();
    if (!moved) {
        Discard();
        return false;
    }
    part_.clear();
    return closed;
}

} // namespace ludrin::fs
