/*
 * Reads a PE image only far enough to find one resource by type and name. Image follows the
 * headers to the resource directory's address and the section table, and MapRva turns an address
 * into the bytes of its section. ResuourceRva has to run before MapRva, because it is what fills
 * the section list. ResourceTree walks the type, name and language levels and marks each directory
 * it hands out. Find gathers every match and refuses more than one. The public functions turn
 * ByteReader's ShortRead into a "damaged executable" error.
 */
#include "pe_resources.hpp"
#include "pe_layout.hpp"

#include "bytes/byte_reader.hpp"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace ludrin::pack {
namespace {

using bytes::ByteReader;
using namespace pe;

// Every damaged-structure message passes through here, so they all share one prefix.
[[noreturn]] void Damaged(const std::string& what) {
    throw std::runtime_error("damaged executable: " + what);
}

// ByteReader throws ShortRead for a field outside its bounds; its field name and offset are kept
// in the message.
[[noreturn]] void ShortReadDamaged(const bytes::ShortRead& error) {
    Damaged(std::string(error.Field()) + " at offset " + std::to_string(error.Offset()) +
            " lies outside its bounds");
}

// Only the three section header fields that translate an address into a file offset are kept.
struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

// The resource tree: offsets are relative to its start and must stay inside its section.
class ResourceTree {
public:
    // `tree` starts at the resource directory and ends at the end of its section, so an offset
    // beyond that fails as ShortRead.
    explicit ResourceTree(ByteReader tree) : tree_(tree) {}

    // With the high bit set, `name` is the offset of a name string, otherwise a numeric id; with
    // the high bit set, `target` is a subdirectory offset, otherwise a data entry offset.
    struct Entry {
        std::uint32_t name;
        std::uint32_t target;
    };

    // The entries of a directory the first time it is asked for, none after that: many
    // entries may lead to one directory, and a walk that comes back finds nothing new
    // there. Walking each directory once keeps the walk linear in the size of the tree.
    std::vector<Entry> Entries(std::uint32_t directory) const {
        // `insert` reports false when the directory is already present, so a directory reached
        // again gives nothing.
        if (!walked_.insert(directory).second) {
            return {};
        }
        // Widened to 64 bits so adding entry offsets to it cannot wrap.
        const std::uint64_t at = directory;
        const std::uint32_t named = tree_.U16At(at + kDirectoryNamedCount, "resource directory");
        const std::uint32_t ids = tree_.U16At(at + kDirectoryIdCount, "resource directory");
        std::vector<Entry> entries;
        // The named entries and the id entries are read as one run; each read is bounds-checked,
        // so a count larger than the tree throws instead of reading past it.
        for (std::uint64_t i = 0; i < named + ids; ++i) {
            const std::uint64_t entry = at + kDirectoryEntries + kResourceEntrySize * i;
            entries.push_back(
                {tree_.U32At(entry, "resource entry"), tree_.U32At(entry + 4, "resource entry")});
        }
        return entries;
    }

    // Resource names compare without regard to ASCII case, as the loader does.
    bool NameEquals(std::uint32_t name, std::u16string_view wanted) const {
        // A numeric id never equals a name.
        if ((name & kHighBit) == 0) {
            return false;
        }
        // The name is a 16-bit length followed by that many UTF-16 units.
        const std::uint64_t at = name & ~kHighBit;
        const std::uint16_t length = tree_.U16At(at, "resource name");
        // The lengths are compared before any characters are read.
        if (length != wanted.size()) {
            return false;
        }
        for (std::size_t i = 0; i < length; ++i) {
            auto c = static_cast<char16_t>(tree_.U16At(at + 2 + 2 * i, "resource name"));
            // Only the stored name is folded to upper case, so `wanted` must already be upper
            // case, as "TFORMMAIN" is.
            if (c >= u'a' && c <= u'z') {
                c = static_cast<char16_t>(c - u'a' + u'A');
            }
            if (c != wanted[i]) {
                return false;
            }
        }
        return true;
    }

    // True once a directory's entries have been handed out.
    bool Walked(std::uint32_t directory) const { return walked_.contains(directory); }

    // A name entry as the message shows it: its text (ASCII as it is, anything else as
    // \uXXXX), or "#" and its number.
    std::string NameText(std::uint32_t name) const {
        // A numeric entry such as 10 shows as "#10".
        if ((name & kHighBit) == 0) {
            std::string number = "#";
            number += std::to_string(name);
            return number;
        }
        const std::uint64_t at = name & ~kHighBit;
        const std::uint16_t length = tree_.U16At(at, "resource name");
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint16_t c = tree_.U16At(at + 2 + 2 * i, "resource name");
            if (c >= 0x20 && c < 0x7F) {
                text.push_back(static_cast<char>(c));
            } else {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
                text += escaped;
            }
        }
        return text;
    }

    // A data entry found where the walk needs a directory is damage, not a mismatch.
    std::uint32_t Subdirectory(const Entry& entry) const {
        if ((entry.target & kHighBit) == 0) {
            Damaged("resource entry is not a directory where one is expected");
        }
        return entry.target & ~kHighBit;
    }

    // ResourceData reads data entries through this, because their offsets are relative to the
    // tree.
    const ByteReader& Tree() const { return tree_; }

private:
    ByteReader tree_;
    mutable std::unordered_set<std::uint32_t> walked_;
};

class Image {
public:
    explicit Image(std::span<const std::uint8_t> image) : file_(image) {}

    // The resource directory's address, or nothing when the image has none.
    std::optional<std::uint32_t> ResourceRva() {
        // The offset of the PE header is read from the fixed position in the DOS header.
        const std::uint32_t peOffset = file_.U32At(kNewHeaderOffsetAt, "PE header offset");
        if (file_.U32At(peOffset, "PE signature") != kPeSignature) {
            Damaged("no PE signature");
        }
        // Added in 64 bits so a large header offset cannot wrap around.
        const std::uint64_t coff = std::uint64_t{peOffset} + kCoffAfterSignature;
        const std::uint16_t sectionCount = file_.U16At(coff + kCoffSectionCount, "COFF header");
        const std::uint16_t optionalSize = file_.U16At(coff + kCoffOptionalSize, "COFF header");
        const std::uint64_t optional = coff + kCoffSize;
        const std::uint16_t magic = file_.U16At(optional, "optional header");
        DirectoryTableAt directories{};
        // The magic chooses where the data directory table and its count sit in the optional
        // header.
        if (magic == kMagicPe32) {
            directories = kPe32Directories;
        } else if (magic == kMagicPe32Plus) {
            directories = kPe32PlusDirectories;
        } else {
            Damaged("unknown optional header magic " + std::to_string(magic));
        }
        // A table that starts past the optional header's declared size cannot be read.
        if (directories.table > optionalSize) {
            Damaged("optional header too short");
        }
        const std::uint32_t directoryCount =
            file_.U32At(optional + directories.count, "optional header");
        const std::uint64_t resourceEntry =
            directories.table + kDirectoryEntrySize * kResourceDirectoryIndex;
        // Too few directories, or a resource entry outside the optional header, means the image
        // has no resources; this is not treated as damage.
        if (directoryCount <= kResourceDirectoryIndex ||
            resourceEntry + kDirectoryEntrySize > optionalSize) {
            return std::nullopt;
        }
        const std::uint32_t rva = file_.U32At(optional + resourceEntry, "resource directory entry");
        // An address of zero means the image has no resource directory.
        if (rva == 0) {
            return std::nullopt;
        }
        // The section table follows the optional header at its declared size and is read only when
        // there are resources to map.
        ReadSections(optional + optionalSize, sectionCount);
        return rva;
    }

    // The section's raw bytes that hold an address, from that address to the section's end.
    std::optional<ByteReader> MapRva(std::uint32_t rva) const {
        for (const auto& section : sections_) {
            // Written as a subtraction so that `virtualAddress + rawSize` cannot overflow. For
            // example, a section at 0x2000 with 0x400 raw bytes maps 0x2100 to 0x100 bytes into
            // the section, leaving 0x300 bytes. An address beyond the raw size maps to nothing.
            if (rva >= section.virtualAddress && rva - section.virtualAddress < section.rawSize) {
                const std::uint32_t into = rva - section.virtualAddress;
                return file_.Sub(std::uint64_t{section.rawOffset} + into, section.rawSize - into,
                                 "section data");
            }
        }
        return std::nullopt;
    }

private:
    void ReadSections(std::uint64_t table, std::uint16_t count) {
        // Each header is read with bounds checks, so a section count reaching past the file throws
        // ShortRead.
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t at = table + i * kSectionHeaderSize;
            sections_.push_back({file_.U32At(at + kSectionVirtualAddress, "section header"),
                                 file_.U32At(at + kSectionRawSize, "section header"),
                                 file_.U32At(at + kSectionRawOffset, "section header")});
        }
    }

    ByteReader file_;
    std::vector<Section> sections_;
};

std::string LanguageText(std::uint32_t language) {
    char text[16];
    // A language 7 shows as "0x0007".
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(language));
    return text;
}

// The image's resource directory tree, or nothing when it has none.
std::optional<ResourceTree> ResourceTreeOf(Image& image) {
    const auto resourceRva = image.ResourceRva();
    if (!resourceRva) {
        return std::nullopt;
    }
    // A resource directory whose address lies in no section's raw bytes is damage.
    const auto treeBytes = image.MapRva(*resourceRva);
    if (!treeBytes) {
        Damaged("resource directory lies in no section");
    }
    return ResourceTree(*treeBytes);
}

// The bytes that a language entry's data entry points at.
std::span<const std::uint8_t> ResourceData(const ResourceTree& tree, const Image& image,
                                           const ResourceTree::Entry& language) {
    // A language entry must lead to a data entry, not to another directory.
    if ((language.target & kHighBit) != 0) {
        Damaged("resource has no data entry");
    }
    const std::uint64_t entry = language.target;
    const std::uint32_t dataRva = tree.Tree().U32At(entry + kDataRva, "resource data entry");
    const std::uint32_t dataSize = tree.Tree().U32At(entry + kDataSize, "resource data entry");
    const auto data = image.MapRva(dataRva);
    // Checked first so that data running past its section is reported as resource damage rather
    // than as a short read.
    if (!data || !data->Fits(0, dataSize)) {
        Damaged("resource data lies outside its section");
    }
    return data->At(0, dataSize, "resource data");
}

// One resource in several places: Windows would choose one by the user's language settings.
[[noreturn]] void RefuseSeveralPlaces(const std::string& what,
                                      const std::vector<std::string>& places) {
    // The places are joined with ", " in the order they were found.
    std::string list;
    for (const auto& place : places) {
        if (!list.empty()) {
            list += ", ";
        }
        list += place;
    }
    throw std::runtime_error("the executable carries its " + what + " in " +
                             std::to_string(places.size()) + " places: " + list +
                             "; Windows would choose one by the user's language, so it is "
                             "refused");
}

// The data of the one resource of a type whose name entry matches, in its one language.
// Windows chooses among several by the user's language settings, so several are refused
// with the place of each (a directory reached again adds nothing: it holds the same ones).
template <typename NameMatches>
std::optional<std::span<const std::uint8_t>> Find(std::span<const std::uint8_t> bytes,
                                                  std::uint32_t wantedType, const std::string& what,
                                                  NameMatches matches) {
    // Each call parses the headers afresh; nothing is cached between calls.
    Image image(bytes);
    const std::optional<ResourceTree> tree = ResourceTreeOf(image);
    if (!tree) {
        return std::nullopt;
    }
    std::vector<std::string> places;
    std::optional<std::span<const std::uint8_t>> found;
    // The root directory is at offset 0 of the tree.
    for (const auto& type : tree->Entries(0)) {
        // Only numeric types are compared; named types are skipped.
        if ((type.name & kHighBit) != 0 || type.name != wantedType) {
            continue;
        }
        for (const auto& named : tree->Entries(tree->Subdirectory(type))) {
            if (!matches(*tree, named.name)) {
                continue;
            }
            const std::uint32_t languageDirectory = tree->Subdirectory(named);
            // A language directory that was already walked counts as one more place. For example,
            // two name entries leading to one directory with one language give "X language 0x0000"
            // and "X (again)", which is two places and therefore refused.
            if (tree->Walked(languageDirectory)) {
                places.push_back(tree->NameText(named.name) + " (again)");
                continue;
            }
            const auto languages = tree->Entries(languageDirectory);
            // On its first visit, a language directory with no entries is damage.
            if (languages.empty()) {
                Damaged("resource has no data entry");
            }
            // Each language counts as a place; `found` keeps the last one, and it is returned only
            // when it is the only place.
            for (const auto& language : languages) {
                found = ResourceData(*tree, image, language);
                places.push_back(tree->NameText(named.name) + " language " +
                                 LanguageText(language.name));
            }
        }
    }
    // No match returns nothing; exactly one match returns its data.
    if (places.size() > 1) {
        RefuseSeveralPlaces(what, places);
    }
    return found;
}

} // namespace

// Only the first two bytes are checked; damage found later makes FindRcData throw.
bool LooksLikePeImage(std::span<const std::uint8_t> image) {
    return image.size() >= 2 && image[0] == 'M' && image[1] == 'Z';
}

std::optional<std::span<const std::uint8_t>> FindRcData(std::span<const std::uint8_t> image,
                                                        std::u16string_view name) {
    try {
        std::string what = "RCDATA ";
        // Characters outside ASCII show as '?' in the name used for the messages.
        for (const char16_t c : name) {
            what.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
        return Find(image, kRtRcData, what,
                    [name](const ResourceTree& tree, std::uint32_t entryName) {
                        return tree.NameEquals(entryName, name);
                    });
    } catch (const bytes::ShortRead& error) {
        ShortReadDamaged(error);
    }
}

std::optional<std::span<const std::uint8_t>>
FindVersionResource(std::span<const std::uint8_t> image) {
    try {
        // Every name matches, so a version resource under any name counts, but there may be only
        // one.
        return Find(image, kRtVersion, "version resource",
                    [](const ResourceTree&, std::uint32_t) { return true; });
    } catch (const bytes::ShortRead& error) {
        ShortReadDamaged(error);
    }
}

} // namespace ludrin::pack
