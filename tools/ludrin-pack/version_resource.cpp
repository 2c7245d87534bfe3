#include "version_resource.hpp"

#include "bytes/byte_reader.hpp"
#include "platform/text/utf.hpp"
#include "platform/text/utf16.hpp"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace ludrin::pack {
namespace {

constexpr std::u16string_view kRootKey = u"VS_VERSION_INFO";
constexpr std::u16string_view kStringFileInfoKey = u"StringFileInfo";
constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::uint16_t kFixedInfoSize = 52;
constexpr std::size_t kBlockHeaderSize = 6; // length, value length, type
constexpr std::uint16_t kTextValue = 1;     // wType: the value counts UTF-16 units, not bytes

[[noreturn]] void Damaged(const std::string& what) {
    throw std::runtime_error("damaged version resource: " + what);
}

std::string Utf8(std::u16string_view utf16) {
    return text::WideToUtf8(text::Utf16ToWide(utf16));
}

// Blocks and values start on 32-bit boundaries counted from the resource's start.
std::size_t Aligned(std::size_t offset) {
    return offset + (4 - offset % 4) % 4;
}

// One block of the tree: a header, a key, a value, then the children up to `end`.
struct Block {
    std::size_t start = 0;
    std::size_t end = 0; // start plus the block's own length, inside its parent
    std::uint16_t valueLength = 0;
    std::uint16_t type = 0;
    std::u16string key;
    std::size_t valueStart = 0; // after the key and its padding
};

// The block at `at`, which must end by `limit`: the end of its parent, or of the resource.
// Its key must end inside it; the padding after the key, too.
Block ReadBlock(const bytes::ByteReader& resource, std::size_t at, std::size_t limit) {
    Block block;
    block.start = at;
    const std::uint16_t length = resource.U16At(at, "block length");
    if (length < kBlockHeaderSize || length > limit - at) {
        const bool root = at == 0 && limit == resource.Size();
        Damaged((root ? std::string("its length ")
                      : "the block at offset " + std::to_string(at) + " has the length ") +
                std::to_string(length) + " that does not fit " +
                (root ? "the resource of " + std::to_string(resource.Size()) + " bytes"
                      : "its parent, which ends at " + std::to_string(limit)));
    }
    block.end = at + length;
    bytes::ByteReader cursor(resource.Bytes().first(block.end));
    cursor.Seek(at + 2, "value length");
    block.valueLength = cursor.ReadU16("value length");
    block.type = cursor.ReadU16("block type");
    while (const std::uint16_t c = cursor.ReadU16("block key")) {
        block.key += static_cast<char16_t>(c);
    }
    cursor.Seek(Aligned(cursor.Position()), "key padding");
    block.valueStart = cursor.Position();
    return block;
}

// Where the children of `block` start: after its value, aligned. A value that reaches beyond
// the block is damage, not a shorter value.
std::size_t ChildrenStart(const Block& block) {
    const std::size_t unit = block.type == kTextValue ? 2 : 1;
    const std::size_t valueEnd = block.valueStart + unit * block.valueLength;
    if (valueEnd > block.end) {
        Damaged("the value of the block at offset " + std::to_string(block.start) + " is " +
                std::to_string(unit * block.valueLength) + " bytes long but the block ends " +
                std::to_string(block.end - block.valueStart) + " bytes after its start");
    }
    return std::min(Aligned(valueEnd), block.end);
}

// Calls `visit` with each child of `parent` in order until it answers true. Each child is
// at least a header long, so the walk ends after at most a sixth of the parent's bytes.
template <typename Visit>
void ForEachChild(const bytes::ByteReader& resource, const Block& parent, Visit visit) {
    for (std::size_t at = ChildrenStart(parent); Aligned(at) < parent.end;) {
        const Block child = ReadBlock(resource, Aligned(at), parent.end);
        if (visit(child)) {
            return;
        }
        at = child.end;
    }
}

Block ReadRoot(const bytes::ByteReader& resource) {
    const Block root = ReadBlock(resource, 0, resource.Size());
    if (root.key != kRootKey) {
        Damaged("the root block is not VS_VERSION_INFO");
    }
    return root;
}

// A string's value: its UTF-16 units up to the terminating zero, which the count includes
// when the writer put it there.
std::string StringValue(const bytes::ByteReader& resource, const Block& string) {
    const std::size_t room = (string.end - string.valueStart) / 2;
    if (string.valueLength > room) {
        Damaged("the value of \"" + Utf8(string.key) + "\" is " +
                std::to_string(string.valueLength) + " characters long but its block holds " +
                std::to_string(room));
    }
    std::u16string value;
    for (std::size_t i = 0; i < string.valueLength; ++i) {
        const std::uint16_t c = resource.U16At(string.valueStart + 2 * i, "string value");
        if (c == 0) {
            break;
        }
        value += static_cast<char16_t>(c);
    }
    return Utf8(value);
}

VersionStringList FirstStringTable(const bytes::ByteReader& resource) {
    VersionStringList strings;
    ForEachChild(resource, ReadRoot(resource), [&](const Block& child) {
        if (child.key != kStringFileInfoKey) {
            return false;
        }
        ForEachChild(resource, child, [&](const Block& table) {
            ForEachChild(resource, table, [&](const Block& string) {
                strings.emplace_back(Utf8(string.key), StringValue(resource, string));
                return false;
            });
            return true;
        });
        return true;
    });
    return strings;
}

// A short read names the field and where it lay; every reader here says it the same way.
template <typename Read> auto Guarded(Read read) {
    try {
        return read();
    } catch (const bytes::ShortRead& error) {
        Damaged(std::string(error.Field()) + " at offset " + std::to_string(error.Offset()) +
                " lies outside the block");
    }
}

} // namespace

std::string FixedFileVersion(std::span<const std::uint8_t> versionResource) {
    return Guarded([&] {
        const bytes::ByteReader resource(versionResource);
        const Block root = ReadRoot(resource);
        if (root.valueLength < kFixedInfoSize) {
            Damaged("no fixed file information");
        }
        bytes::ByteReader block(versionResource.first(root.end));
        block.Seek(root.valueStart, "fixed file information");
        if (block.ReadU32("fixed information signature") != kFixedSignature) {
            Damaged("the fixed file information has no signature");
        }
        block.Skip(4, "structure version");
        const std::uint32_t high = block.ReadU32("file version (high)");
        const std::uint32_t low = block.ReadU32("file version (low)");
        return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
               std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF);
    });
}

VersionStringList VersionStrings(std::span<const std::uint8_t> versionResource) {
    return Guarded([&] { return FirstStringTable(bytes::ByteReader(versionResource)); });
}

std::optional<std::string> VersionString(std::span<const std::uint8_t> versionResource,
                                         std::string_view key) {
    for (auto& [name, value] : VersionStrings(versionResource)) {
        if (name == key) {
            return std::move(value);
        }
    }
    return std::nullopt;
}

} // namespace ludrin::pack
