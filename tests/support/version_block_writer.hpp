#pragma once
// Version resources (VS_VERSION_INFO) laid out as resource compilers write them, and an
// installer around a player that carries one: fixtures for the readers of version strings.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ludrin::testing {

// One block: a key, a value (text values count UTF-16 units, binary ones bytes) and the
// children. Each block is padded to 32 bits before its value and before each child; its
// length ends with its last byte, as windres writes it.
struct VersionNode {
    std::u16string key;
    std::vector<std::uint8_t> value;
    std::uint16_t valueLength = 0;
    bool text = false;
    std::vector<VersionNode> children;
};
std::vector<std::uint8_t> VersionBlockBytes(const VersionNode& node);

// A text value with its terminating zero, as windres writes a VALUE string.
VersionNode VersionText(std::u16string key, std::u16string value);

using VersionTexts = std::vector<std::pair<std::u16string, std::u16string>>;

// VS_VERSION_INFO with its fixed part (version 4.1.0.0), a StringFileInfo with one table per
// entry of `tables` (named 041004B0, 040904B0, ...) and a VarFileInfo.
std::vector<std::uint8_t> VersionResource(const std::vector<VersionTexts>& tables);

// An installer executable: RCDATA TFORMMAIN holding a form of `slots` stored files whose
// slot 2 is Ludrin.exe, an executable with `playerVersion` as its version resource (none
// when not given); the other slots hold small bytes.
std::vector<std::uint8_t>
InstallerWithPlayer(const std::optional<std::vector<std::uint8_t>>& playerVersion,
                    std::size_t slots = 6);

} // namespace ludrin::testing
