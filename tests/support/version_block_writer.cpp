/*
 * Serializes version resource blocks the way resource compilers do and builds fixtures around
 * them. VersionBlockBytes writes one node and recurses into its children. VersionText and
 * VersionResource build the node trees it takes. InstallerWithPlayer puts a version resource into
 * a player executable, stores that among other files, and wraps the resulting form stream into an
 * installer executable through the PE writer.
 */
#include "support/version_block_writer.hpp"

#include "store/file_storage.hpp"
#include "store/form_stream.hpp"
#include "support/pe_image_writer.hpp"

#include <memory>

namespace ludrin::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits of value; out must already hold at + 2 bytes.
void PutU16(Bytes& out, std::size_t at, std::size_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void AppendU16(Bytes& out, std::size_t value) {
    out.resize(out.size() + 2);
    PutU16(out, out.size() - 2, value);
}

// Rounds the size up to a multiple of 4 with zero bytes: 38 becomes 40, while 40 stays.
void Pad(Bytes& out) {
    out.resize((out.size() + 3) & ~std::size_t{3});
}

} // namespace

Bytes VersionBlockBytes(const VersionNode& node) {
    Bytes out;
    // Header fields: length, value length and type (1 for text, 0 for binary), then the key as
    // UTF-16 with a zero terminator.
    AppendU16(out, 0); // the length, once known
    AppendU16(out, node.valueLength);
    AppendU16(out, node.text ? 1 : 0);
    for (const char16_t c : node.key) {
        AppendU16(out, c);
    }
    AppendU16(out, 0);
    Pad(out);
    out.insert(out.end(), node.value.begin(), node.value.end());
    for (const auto& child : node.children) {
        Pad(out);
        const Bytes bytes = VersionBlockBytes(child);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // The length covers everything written so far, children included; the padding a parent adds
    // before its next child comes later and is not counted.
    PutU16(out, 0, out.size());
    return out;
}

VersionNode VersionText(std::u16string key, std::u16string value) {
    // valueLength counts UTF-16 units including the terminator: "1.0" gives 4, while value holds 8
    // bytes.
    VersionNode node{std::move(key), {}, static_cast<std::uint16_t>(value.size() + 1), true, {}};
    for (const char16_t c : value) {
        AppendU16(node.value, c);
    }
    AppendU16(node.value, 0);
    return node;
}

Bytes VersionResource(const std::vector<VersionTexts>& tables) {
    // The fixed part: signature, structure version, file and product version 4.1.0.0, the
    // flags, the system (VOS_NT_WINDOWS32), the type (VFT_APP) and no date.
    Bytes fixed;
    // 13 fields of 32 bits, each written as its low and then its high 16-bit half, giving a
    // 52-byte value.
    for (const std::uint32_t field : {0xFEEF04BDu, 0x00010000u, 0x00040001u, 0u, 0x00040001u, 0u,
                                      0x3Fu, 0u, 0x00040004u, 1u, 0u, 0u, 0u}) {
        AppendU16(fixed, field & 0xFFFF);
        AppendU16(fixed, field >> 16);
    }
    VersionNode strings{u"StringFileInfo", {}, 0, true, {}};
    const char16_t* const names[] = {u"041004B0", u"040904B0", u"040704B0"};
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // Table names repeat after three tables, so a fourth table is named like the first.
        VersionNode table{names[i % 3], {}, 0, true, {}};
        for (const auto& [key, value] : tables[i]) {
            table.children.push_back(VersionText(key, value));
        }
        strings.children.push_back(std::move(table));
    }
    // A binary value of two little-endian 16-bit words, 0x0410 and 0x04B0, matching the first
    // table's name.
    VersionNode translation{u"Translation", {0x10, 0x04, 0xB0, 0x04}, 4, false, {}};
    VersionNode vars{u"VarFileInfo", {}, 0, true, {std::move(translation)}};
    VersionNode root{
        u"VS_VERSION_INFO", fixed, static_cast<std::uint16_t>(fixed.size()), false, {}};
    root.children.push_back(std::move(strings));
    root.children.push_back(std::move(vars));
    return VersionBlockBytes(root);
}

Bytes InstallerWithPlayer(const std::optional<Bytes>& playerVersion, std::size_t slots) {
    // The player carries a 100-byte RCDATA resource of 'p' and, when given, the version bytes as
    // type 16 with id 1.
    std::vector<ResourceEntry> resources{{kRtRcData, u"PLAYER", 0, 0x409, Bytes(100, 'p')}};
    if (playerVersion) {
        resources.push_back({kRtVersion, u"", 1, 0x409, *playerVersion});
    }
    const Bytes player = PeImageWithResources(resources);
    store::TstFileStorage storage;
    const wchar_t* const names[] = {L"brvdll.zip", L"LUD.exe",    L"Ludrin.exe",
                                    L"codec1.exe", L"codec2.exe", L"codec3.exe"};
    for (std::size_t slot = 0; slot < slots; ++slot) {
        auto file = std::make_unique<store::TStoredFile>(&storage);
        // Slot 2 gets the player image; any other slot gets 50 + slot bytes of the letter 'a' +
        // slot, so no two slots hold the same content.
        file->Data = slot == 2 ? player : Bytes(50 + slot, static_cast<std::uint8_t>('a' + slot));
        file->Size = static_cast<std::uint32_t>(file->Data.size());
        // Names repeat every six slots.
        file->FileName = names[slot % 6];
        storage.Files.push_back(std::move(file));
    }
    return PeImageWithRcData(u"TFORMMAIN", store::WriteFormStream(storage));
}

} // namespace ludrin::testing
