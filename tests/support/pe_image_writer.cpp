/*
 * Builds byte images of a 64-bit PE executable whose single section holds a resource directory
 * tree, for tests of resource readers. PeImageWithResources groups the given entries into type,
 * name and language levels. It lays out every directory, data entry, name string and data block in
 * one buffer, then hands that buffer to PeImageWithResourceTree, which wraps it in DOS, COFF,
 * optional and section headers. PeImageWithRcData is a one-entry shortcut into the same path.
 * Offsets inside the tree are relative to its start, while data addresses add kSectionRva, so the
 * tree only reads right when placed at that address, as PeImageWithResourceTree places it.
 */
#include "support/pe_image_writer.hpp"

#include <algorithm>

namespace ludrin::testing {
namespace {

// Writes the low 16 bits of v little-endian at b[at]; b must already hold at + 2 bytes, since
// indexing does not grow it.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Low half first, so 0x00004550 lands as the bytes 50 45 00 00.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// In a directory entry's offset field the high bit marks a subdirectory, and in a name field a
// string offset; a leaf's data entry offset is written without it.
constexpr std::uint32_t kSubdirectory = 0x80000000u;
constexpr std::uint32_t kSectionRva = kResourceSectionRva;
// The tree starts at this file offset, and the headers written before it end well below it.
constexpr std::size_t kSectionFileOffset = 0x200;

} // namespace

std::vector<std::uint8_t> PeImageWithResources(std::span<const ResourceEntry> resources) {
    // Types, each with its names, each with its languages (indexes into `resources`).
    struct Name {
        // The resource that first introduced this name; its name and id identify the group, and
        // its text is the string written for it.
        const ResourceEntry* first;
        std::vector<const ResourceEntry*> languages;
    };
    struct Type {
        std::uint16_t id;
        std::vector<Name> names;
    };
    std::vector<Type> types;
    for (const auto& resource : resources) {
        // Linear searches keep types and names in the order first seen, and the layout below walks
        // them in that order.
        auto type = std::find_if(types.begin(), types.end(),
                                 [&](const Type& t) { return t.id == resource.type; });
        if (type == types.end()) {
            type = types.insert(types.end(), Type{resource.type, {}});
        }
        auto name = std::find_if(type->names.begin(), type->names.end(), [&](const Name& n) {
            // Two resources share a name only if both text and id match, so empty names with
            // different ids become separate numbered entries.
            return n.first->name == resource.name && n.first->id == resource.id;
        });
        if (name == type->names.end()) {
            name = type->names.insert(type->names.end(), Name{&resource, {}});
        }
        name->languages.push_back(&resource);
    }
    // Named entries move ahead of numbered ones while each group keeps its order; the named and
    // numbered counts written later rely on this.
    for (auto& type : types) {
        std::stable_partition(type.names.begin(), type.names.end(),
                              [](const Name& n) { return !n.first->name.empty(); });
    }

    // Directories first, then data entries, then name strings, then the data.
    constexpr std::uint32_t kDirectory = 16, kEntry = 8, kDataEntrySize = 16;
    // Root directory: a 16-byte header plus one 8-byte entry per type. Example: one RCDATA named
    // "AB" with 3 bytes needs 24 bytes at each of the three levels, so data entries start at 72,
    // the string at 88 (2 + 4 bytes), data is aligned to 96, and the tree is 112 bytes.
    std::uint32_t size = kDirectory + kEntry * static_cast<std::uint32_t>(types.size());
    for (const auto& type : types) {
        size += kDirectory + kEntry * static_cast<std::uint32_t>(type.names.size());
        for (const auto& name : type.names) {
            size += kDirectory + kEntry * static_cast<std::uint32_t>(name.languages.size());
        }
    }
    const std::uint32_t dataEntries = size;
    size += kDataEntrySize * static_cast<std::uint32_t>(resources.size());
    const std::uint32_t strings = size;
    for (const auto& type : types) {
        for (const auto& name : type.names) {
            size += 2 + 2 * static_cast<std::uint32_t>(name.first->name.size());
        }
    }
    // Data starts on a 16-byte boundary and each resource reserves its size rounded up to 16,
    // matching the realignment before each copy below, so the copies stay inside end.
    std::uint32_t dataAt = (size + 15) & ~15u;
    std::uint32_t end = dataAt;
    for (const auto& resource : resources) {
        end += (static_cast<std::uint32_t>(resource.data.size()) + 15) & ~15u;
    }
    std::vector<std::uint8_t> tree(end);

    // next is where the next directory goes: the root's type entries are skipped first, then each
    // type's name directory is followed by the language directories of its names before the next
    // type's, the same total the size pass counted.
    std::uint32_t directory = 0;
    std::uint32_t next = kDirectory + kEntry * static_cast<std::uint32_t>(types.size());
    std::uint32_t entry = dataEntries;
    std::uint32_t string = strings;
    // Offset 14 of a directory header holds the count of numbered entries and offset 12 that of
    // named ones; type entries are all numbered.
    Put16(tree, 14, static_cast<std::uint32_t>(types.size()));
    for (std::size_t t = 0; t < types.size(); ++t) {
        const auto& type = types[t];
        Put32(tree, directory + kDirectory + kEntry * t, type.id);
        Put32(tree, directory + kDirectory + kEntry * t + 4, kSubdirectory | next);
        const std::uint32_t nameDirectory = next;
        const auto named = static_cast<std::uint32_t>(
            std::count_if(type.names.begin(), type.names.end(),
                          [](const Name& n) { return !n.first->name.empty(); }));
        // After the partition the first `named` entries are those that carry strings, matching
        // these counts.
        Put16(tree, nameDirectory + 12, named);
        Put16(tree, nameDirectory + 14, static_cast<std::uint32_t>(type.names.size()) - named);
        next += kDirectory + kEntry * static_cast<std::uint32_t>(type.names.size());
        for (std::size_t n = 0; n < type.names.size(); ++n) {
            const auto& name = type.names[n];
            const std::uint32_t at =
                nameDirectory + kDirectory + kEntry * static_cast<std::uint32_t>(n);
            if (name.first->name.empty()) {
                Put32(tree, at, name.first->id);
            } else {
                // A named entry points into the string area, where its text is stored as a 16-bit
                // length followed by UTF-16 units, with no terminator.
                Put32(tree, at, kSubdirectory | string);
                Put16(tree, string, static_cast<std::uint32_t>(name.first->name.size()));
                for (std::size_t i = 0; i < name.first->name.size(); ++i) {
                    Put16(tree, string + 2 + 2 * i, name.first->name[i]);
                }
                string += 2 + 2 * static_cast<std::uint32_t>(name.first->name.size());
            }
            Put32(tree, at + 4, kSubdirectory | next);
            const std::uint32_t languageDirectory = next;
            Put16(tree, languageDirectory + 14, static_cast<std::uint32_t>(name.languages.size()));
            next += kDirectory + kEntry * static_cast<std::uint32_t>(name.languages.size());
            for (std::size_t l = 0; l < name.languages.size(); ++l) {
                const auto& resource = *name.languages[l];
                const std::uint32_t lat =
                    languageDirectory + kDirectory + kEntry * static_cast<std::uint32_t>(l);
                Put32(tree, lat, resource.language);
                // A leaf entry points to its 16-byte data entry; that entry holds the data's
                // address and size, and its last two fields stay zero from the zeroed buffer.
                Put32(tree, lat + 4, entry);
                // Realigns after the previous resource's unrounded size, so data is placed in walk
                // order rather than in the order of `resources`.
                dataAt = (dataAt + 15) & ~15u;
                Put32(tree, entry, kSectionRva + dataAt);
                Put32(tree, entry + 4, static_cast<std::uint32_t>(resource.data.size()));
                std::copy(resource.data.begin(), resource.data.end(), tree.begin() + dataAt);
                dataAt += static_cast<std::uint32_t>(resource.data.size());
                entry += kDataEntrySize;
            }
        }
    }
    return PeImageWithResourceTree(tree);
}

std::vector<std::uint8_t> PeImageWithRcData(std::u16string_view name,
                                            std::span<const std::uint8_t> data) {
    const ResourceEntry resource{kRtRcData, std::u16string(name), 0, 0x409,
                                 std::vector<std::uint8_t>(data.begin(), data.end())};
    return PeImageWithResources(std::span(&resource, 1));
}

std::vector<std::uint8_t> PeImageWithResourceTree(std::span<const std::uint8_t> tree) {
    // Sized once for headers and tree (GCC 12 at -O3 warns falsely about a later insert).
    std::vector<std::uint8_t> image(kSectionFileOffset + tree.size());
    image[0] = 'M';
    image[1] = 'Z';
    // The offset at 0x3C points to the PE signature at 0x40; the COFF header follows at 0x44 and
    // the optional header 20 bytes after it.
    Put32(image, 0x3C, 0x40);
    Put32(image, 0x40, 0x00004550); // "PE\0\0"
    constexpr std::size_t coff = 0x44, optional = coff + 20, optionalSize = 240;
    Put16(image, coff, 0x8664);
    // One section; optionalSize 240 is the PE32+ optional header with 16 data directories, the
    // count written at offset 108.
    Put16(image, coff + 2, 1);
    Put16(image, coff + 16, optionalSize);
    Put16(image, coff + 18, 0x22);
    Put16(image, optional, 0x20B);
    Put32(image, optional + 108, 16);
    // Data directory index 2 is the resource table; it takes the section address and the tree
    // size.
    Put32(image, optional + 112 + 2 * 8, kSectionRva);
    Put32(image, optional + 112 + 2 * 8 + 4, static_cast<std::uint32_t>(tree.size()));
    // The section table starts right after the optional header, at 0x148, and its 40-byte entry
    // ends before kSectionFileOffset.
    constexpr std::size_t section = optional + optionalSize;
    const char rsrc[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
    std::copy(rsrc, rsrc + 8, image.begin() + section);
    // Virtual size, address, raw size and file offset, so the section maps the tree bytes one to
    // one.
    Put32(image, section + 8, static_cast<std::uint32_t>(tree.size()));
    Put32(image, section + 12, kSectionRva);
    Put32(image, section + 16, static_cast<std::uint32_t>(tree.size()));
    Put32(image, section + 20, kSectionFileOffset);
    std::copy(tree.begin(), tree.end(), image.begin() + kSectionFileOffset);
    return image;
}

} // namespace ludrin::testing
