#pragma once
// An executable's version resource: the file version of its fixed part, and the texts of its
// string table (company, product version, ...).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ludrin::pack {

// "major.minor.release.build" from a VS_VERSION_INFO block; a block that is cut short, has
// another key or no fixed part with its signature throws std::runtime_error.
std::string FixedFileVersion(std::span<const std::uint8_t> versionResource);

// The key and value pairs of the first string table of the StringFileInfo block, in their
// order, as UTF-8; empty when the resource has no StringFileInfo or it holds no table. Every
// length is checked against the block that holds it: a block that is cut short, reaches
// beyond its parent or has no end to its key or value throws std::runtime_error.
using VersionStringList = std::vector<std::pair<std::string, std::string>>;
VersionStringList VersionStrings(std::span<const std::uint8_t> versionResource);

// The value of `key` in the first string table; nothing when it has no such key.
std::optional<std::string> VersionString(std::span<const std::uint8_t> versionResource,
                                         std::string_view key);

} // namespace ludrin::pack
